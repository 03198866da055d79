// The numbers in a table's cells: a level, a time, a factor or a covariate.
//
// A number is a decimal with an optional sign, digits with an optional point
// and fraction, and an optional exponent ("0.5", "-3", "+1e-3", ".25"); the
// whole cell is the number and it must be finite. "NA", "nan", "inf", an
// empty cell and any other text are not numbers. A decimal too small for a
// double reads as 0 (or the nearest subnormal).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tables {

std::optional<double> parse_number(std::string_view cell);

// What is wrong with a cell that is not a number, for a message: "is empty"
// or "'NA' is not a finite number".
std::string not_a_number(std::string_view cell);

}  // namespace tables
