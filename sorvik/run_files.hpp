// The fixed names of the files a sorvik run writes in the working directory:
// the model, the solver's printable report and the network.
#pragma once

namespace sorvik {

inline constexpr const char* kModelFile = "TRN.lp";
inline constexpr const char* kReportFile = "TRN.out";
inline constexpr const char* kNetworkFile = "TRN.dat";

}  // namespace sorvik
