/*
 * Lays out output statements as lines of padded fields and writes them to a stream.
 * FreeFormStatement formats each number as it is added and keeps it in order with the texts. Line
 * breaks are decided only when lines() walks the items, and write_statement sends the result out.
 */
#include "quarn/output/free_form.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace quarn {

namespace {

constexpr std::size_t kLineLimit = 80;
constexpr int kRealWidth = 15;
constexpr int kFixedWidth = 11;
constexpr int kIntegerWidth = 12;

// Text at or over the width comes back whole, which also keeps the unsigned subtraction from
// wrapping around.
std::string right_justify(const std::string& text, std::size_t width) {
  if (text.size() >= width) return text;
  return std::string(width - text.size(), ' ') + text;
}

std::string exponent_form(float value) {
  // One digit, the point, seven digits, E, the exponent's sign and two digits.
  char buffer[32];
  // A float's exponent needs at most two digits, so even with a minus sign the text is 14
  // characters and fits the field.
  const double magnitude = std::fabs(static_cast<double>(value));
  std::snprintf(buffer, sizeof buffer, "%.7E", magnitude);
  std::string text = buffer;
  if (value < 0.0f) text = "-" + text;
  return right_justify(text, kRealWidth);
}

}  // namespace

std::string format_integer(std::int32_t value) { return right_justify(std::to_string(value), kIntegerWidth); }

std::string format_real(float value) {
  // NaN and infinities must leave before the strchr below, as their printed text has no 'e' to
  // find.
  if (std::isnan(value)) return right_justify("NaN", kRealWidth);
  if (std::isinf(value)) return right_justify(value < 0 ? "-Infinity" : "Infinity", kRealWidth);
  if (value == 0.0f) return exponent_form(0.0f);  // no sign on a negative zero

  // Round to 7 significant digits first: the rounded value decides the form.
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.6e", static_cast<double>(value));
  const int exponent = std::atoi(std::strchr(digits, 'e') + 1);
  if (exponent < -1 || exponent > 6) return exponent_form(value);

  // 0.1 <= |x| < 1e7: seven significant digits, so 6 - exponent decimals
  // (the value's magnitude below 1 has a 0 before the point and 7 decimals).
  const int decimals = exponent < 0 ? 7 : 6 - exponent;
  // For 123.456 the exponent is 2, so 4 decimals give 123.4560, padded to 11 characters before the
  // 4 blanks.
  char fixed[32];
  std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
  std::string text = fixed;
  if (decimals == 0) text += '.';  // the point is always shown
  return right_justify(text, kFixedWidth) + "    ";
}

FreeFormStatement& FreeFormStatement::text(std::string_view item) {
  items_.push_back({true, std::string(item)});
  return *this;
}

FreeFormStatement& FreeFormStatement::integer(std::int32_t item) {
  items_.push_back({false, format_integer(item)});
  return *this;
}

FreeFormStatement& FreeFormStatement::real(float item) {
  items_.push_back({false, format_real(item)});
  return *this;
}

std::vector<std::string> FreeFormStatement::lines() const {
  std::vector<std::string> result;
  if (items_.empty()) return {" "};
  std::string line;
  bool line_started = false;
  for (const Item& item : items_) {
    std::string piece = item.chars;
    // Five reals fill 75 characters, so a sixth would reach 90 and starts a new line. An item is
    // never split.
    if (line_started && line.size() + piece.size() > kLineLimit) {
      result.push_back(line);
      line.clear();
      line_started = false;
    }
    if (!line_started && item.is_text) piece = " " + piece;
    line += piece;
    line_started = true;
  }
  result.push_back(line);
  return result;
}

bool write_statement(std::FILE* out, const FreeFormStatement& statement, std::string_view line_end) {
  bool ok = true;
  for (const std::string& line : statement.lines()) {
    // The write stands before && so that it still runs after an earlier failure, while ok stays
    // false.
    ok = std::fwrite(line.data(), 1, line.size(), out) == line.size() && ok;
    ok = std::fwrite(line_end.data(), 1, line_end.size(), out) == line_end.size() && ok;
  }
  return ok;
}

}  // namespace quarn
