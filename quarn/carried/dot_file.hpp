// write_dotfile: writes a network matrix as a directed graph in the Graphviz
// DOT language to GRN.dot in the working directory.
//
// Entry (i, j) is the strength of node j on node i, so it is drawn as an
// edge from node j (source, column) to node i (target, row). An entry above
// `threshold` gives a red edge with a normal arrowhead, an entry below
// -threshold a blue edge with a tee arrowhead; entries in between, the two
// bounds included, give no edge. Edges come grouped by target in row order,
// and within a target in column order.
//
// Arguments:
//   names      r labels of exactly 9 characters each (blank-padded on the
//              right), one after the other with no terminators: label k
//              (k = 1..r) is names[(k - 1) * 9 .. k * 9 - 1]. Labels are
//              written as stored; labels that are not DOT identifiers give
//              a file that Graphviz rejects.
//   matrix     r x c doubles, column by column: entry (i, j) (both from 1)
//              at matrix[(j - 1) * r + (i - 1)].
//   r, c       row and column counts; rows and columns are named from the
//              same list, so 0 <= c <= r is required.
//   threshold  the edge threshold.
// All arguments are only read.
//
// The file: 27 fixed head lines, two lines per edge, one closing line, each
// line ending in CR LF. It is replaced whole on every call (see
// atomic_file.hpp): a call that fails leaves an earlier GRN.dot as it was.
//
// Checked: a call with r < 0, c < 0 or c > r is refused with a message on
// standard error and writes no file (an existing GRN.dot is left as it is).
// A file that cannot be created or written is reported on standard error,
// naming the file and the system's reason.
// The routine never ends the process; the status says what happened.
#pragma once

#include <cstdint>

namespace quarn {

enum class DotFileStatus {
  written,        // GRN.dot holds the drawing
  refused,        // bad counts; no file written
  cannot_create,  // GRN.dot could not be created or replaced; the old one stays
  write_failed,   // writing or closing the new GRN.dot failed; the old one stays
};

// Length of every node label in `names`.
inline constexpr int kDotLabelLength = 9;

DotFileStatus write_dotfile(const char* names, const double* matrix, std::int32_t r, std::int32_t c, double threshold);

}  // namespace quarn
