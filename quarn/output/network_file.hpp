// TRN.dat: a network matrix written as text, one line per row, one field per
// column.
//
// Every field is the value in fixed-point form with 12 decimals,
// right-justified in 25 characters, written back to back with no separator;
// each row ends with a carriage return and a line feed. Fields follow
// format_fixed: no sign on a value that rounds to zero, a 0 before the point
// below 1, 25 asterisks for a value that does not fit, "NaN", "Infinity" or
// "-Infinity" right-justified for values that are not finite. A matrix with
// no columns writes two line ends per row. The file is created afresh on
// every call, replacing any file of that name, and closed before returning.
//
// The matrix has row_count x col_count doubles stored column by column:
// entry (i, j), both from 1, at (j - 1) x row_count + (i - 1).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace quarn {

// Writes the file; returns false with a message naming the file and the
// fault when it cannot be created or written.
bool write_network(const double* matrix, std::int32_t row_count, std::int32_t col_count, std::string& error,
                   const std::filesystem::path& path = "TRN.dat");

}  // namespace quarn
