/*
 * Turns command-line text into numbers; parse_count narrows what parse_whole_number accepts.
 */
#include "common/count.hpp"

#include <charconv>
#include <limits>

namespace common {

std::optional<std::uint64_t> parse_whole_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (const char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint64_t value = 0;
  // Digits alone can still be too large: 18446744073709551616 gives an out-of-range error and is
  // refused, not wrapped.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<unsigned> parse_count(std::string_view text) {
  const std::optional<std::uint64_t> value = parse_whole_number(text);
  // 2147483647 passes and 2147483648 does not, so the cast below loses nothing.
  if (!value || *value == 0 || *value > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
    return std::nullopt;
  return static_cast<unsigned>(*value);
}

}  // namespace common
