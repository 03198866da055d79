// Counts given on the command line (--threads N): decimal digits only, at
// least 1, within 32 bits. No sign, blank, point or trailing text: "+3",
// " 3", "3x", "0" and the empty text are not counts.
#pragma once

#include <optional>
#include <string_view>

namespace common {

std::optional<unsigned> parse_count(std::string_view text);

}  // namespace common
