/*
 * Turns each limit on the program's memory into the bytes still left under it and takes the
 * smallest. A limit that is not set or cannot be read counts as kUnknown, the largest 64-bit
 * value, and so drops out of the minimum by itself. When that value is all that remains, the
 * result is 0. Nothing is kept between calls, so each one reads the current state.
 */
#include "common/usable_memory.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

namespace common {

namespace {

constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();

std::uint64_t room(std::uint64_t limit, std::uint64_t used) { return limit > used ? limit - used : 0; }

// The value in kB of a "Name:   value kB" line of a /proc file, in bytes.
std::optional<std::uint64_t> proc_field(const char* file, const std::string& name) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // Callers pass the name with its colon, so a longer field name that merely begins alike does
    // not match.
    if (line.compare(0, name.size(), name) != 0) continue;
    std::istringstream fields(line.substr(name.size()));
    std::uint64_t kib = 0;
    if (fields >> kib) return kib * 1024;
  }
  return std::nullopt;
}

// A number alone in a file; nothing for "max" or a file that is not there.
std::optional<std::uint64_t> number_in(const char* file) {
  std::ifstream in(file);
  std::uint64_t value = 0;
  if (in >> value) return value;
  return std::nullopt;
}

std::uint64_t system_available() {
  if (const auto available = proc_field("/proc/meminfo", "MemAvailable:")) return *available;
  const std::uint64_t physical = physical_memory_bytes();
  return physical == 0 ? kUnknown : physical;
}

// A version 2 limit of "max" gives no number, so control passes on to the version 1 file and then
// to kUnknown. A usage that cannot be read counts as 0, which leaves the whole limit as room.
std::uint64_t control_group_room() {
  if (const auto limit = number_in("/sys/fs/cgroup/memory.max")) {
    return room(*limit, number_in("/sys/fs/cgroup/memory.current").value_or(0));
  }
  if (const auto limit = number_in("/sys/fs/cgroup/memory/memory.limit_in_bytes")) {
    return room(*limit, number_in("/sys/fs/cgroup/memory/memory.usage_in_bytes").value_or(0));
  }
  return kUnknown;
}

std::uint64_t resource_limit_room(int resource, const char* used_field) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kUnknown;
  return room(limit.rlim_cur, proc_field("/proc/self/status", used_field).value_or(0));
}

}  // namespace

std::string memory_text(std::uint64_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + " bytes";
  static constexpr const char* kUnits[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
  double value = static_cast<double>(bytes) / 1000;
  std::size_t unit = 0;
  // A value that rounds to 1000 is written in the next unit: 1.00 MB, not 1000 kB.
  while (unit + 1 < std::size(kUnits) && value >= 999.5) {
    value /= 1000;
    ++unit;
  }
  char text[32];
  // The bounds lie where rounding would add a digit: 9.996 is written 10.0, not 10.00. So 1536
  // bytes become 1.54 kB.
  const int decimals = value < 9.995 ? 2 : value < 99.95 ? 1 : 0;
  std::snprintf(text, sizeof text, "%.*f %s", decimals, value, kUnits[unit]);
  return text;
}

std::uint64_t physical_memory_bytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  // sysconf returns -1 on failure, which the casts below would turn into a huge size.
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

std::uint64_t usable_memory_bytes() {
  const std::uint64_t least =
      std::min({system_available(), control_group_room(), resource_limit_room(RLIMIT_AS, "VmSize:"),
                resource_limit_room(RLIMIT_DATA, "VmData:")});
  return least == kUnknown ? 0 : least;
}

}  // namespace common
