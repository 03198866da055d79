// Fixed-point fields of a given width: the strengths on quarn's console
// (12 characters, 6 decimals) and in TRN.dat (25 characters, 12 decimals).
//
// The value is rounded to `decimals` digits after the point; negative values
// carry a minus sign directly before the first digit, a value that rounds to
// zero carries no sign, magnitudes below 1 show a 0 before the point. A value
// that does not fit fills the field with asterisks. Values that are not
// finite are written as "NaN", "Infinity" or "-Infinity", right-justified.
#pragma once

#include <string>

namespace quarn {

std::string format_fixed(double value, int width, int decimals);

}  // namespace quarn
