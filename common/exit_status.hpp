// The exit statuses of both programs.
#pragma once

namespace common {

inline constexpr int kStatusOptimal = 0;     // an optimal network was printed and written
inline constexpr int kStatusFault = 1;       // a fault in the input, a file, the solver or the memory
inline constexpr int kStatusUsage = 2;       // a usage error on the command line
inline constexpr int kStatusNotOptimal = 3;  // the run finished, but the network is not an optimal solution

}  // namespace common
