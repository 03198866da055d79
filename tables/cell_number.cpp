#include "tables/cell_number.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "tables/table_error.hpp"

namespace tables {

std::optional<double> parse_number(std::string_view cell) {
  if (!cell.empty() && cell.front() == '+') {
    cell.remove_prefix(1);
    if (!cell.empty() && (cell.front() == '-' || cell.front() == '+')) return std::nullopt;
  }
  if (cell.empty()) return std::nullopt;
  // The general format takes no hexadecimal digits ("0x10" stops after the
  // 0); "inf" and "nan", which it takes, are refused as not finite.
  double value = 0;
  const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  if (end != cell.data() + cell.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // Out of range both ways: strtod tells a tiny decimal (kept, as 0 or a
    // subnormal) from one too large for a double.
    const std::string text(cell);
    value = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
  }
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string not_a_number(std::string_view cell) {
  if (cell.empty()) return "is empty";
  return quoted(cell) + " is not a finite number";
}

}  // namespace tables
