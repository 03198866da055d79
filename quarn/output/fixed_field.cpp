/*
 * Writes a number at its natural length first and only then fits it to the field, padding on the
 * left or replacing it with asterisks.
 */
#include "quarn/output/fixed_field.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

namespace quarn {

std::string format_fixed(double value, int width, int decimals) {
  std::string text;
  if (std::isnan(value)) {
    text = "NaN";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-Infinity" : "Infinity";
  } else {
    // The first call only measures: a large double can need over 300 digits, so the buffer is
    // sized from the result plus the terminator.
    const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
    text = buffer.data();
    // A value that rounds to zero is written without a sign.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  }
  const auto field = static_cast<std::size_t>(width);
  if (text.size() > field) return std::string(field, '*');
  return std::string(field - text.size(), ' ') + text;
}

}  // namespace quarn
