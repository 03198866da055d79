#include "common/count.hpp"

#include <charconv>
#include <cstdint>
#include <limits>

namespace common {

std::optional<unsigned> parse_count(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (const char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0 ||
      value > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
    return std::nullopt;
  return value;
}

}  // namespace common
