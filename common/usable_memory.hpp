// How much more memory the program can take before the system refuses it or
// kills the program for it, so that a study or data set too large for the machine is
// refused with a message up front instead of dying halfway.
//
// The smallest of: the memory the system reports available (MemAvailable in
// /proc/meminfo, else the physical memory); the room left under the control
// group's memory limit (version 2 memory.max, version 1
// memory.limit_in_bytes); the room left under the address-space and
// data-segment limits (RLIMIT_AS, RLIMIT_DATA). 0 when none of them can be
// read, in which case callers let every size through.
#pragma once

#include <cstdint>
#include <string>

namespace common {

std::uint64_t usable_memory_bytes();

// A size of memory as the messages write it: three significant digits in
// decimal units, "512 bytes", "1.50 kB", "80.0 GB".
std::string memory_text(std::uint64_t bytes);

// The machine's physical memory in bytes (0 when the system does not say).
std::uint64_t physical_memory_bytes();

}  // namespace common
