// How many threads a parallel run starts by default: the CPUs this process
// may run on (its affinity mask), else what the system reports, at least 1.
#pragma once

namespace common {

unsigned available_cores();

}  // namespace common
