// Counts and other whole numbers given on the command line: decimal digits
// only. No sign, blank, point or trailing text: "+3", " 3", "3x" and the
// empty text are neither.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace common {

// A count (--threads N): at least 1, at most the largest int.
std::optional<unsigned> parse_count(std::string_view text);

// A whole number (--seed N): 0 allowed, within 64 bits.
std::optional<std::uint64_t> parse_whole_number(std::string_view text);

}  // namespace common
