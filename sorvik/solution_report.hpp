// Reads the solver's printable report: its "Status:" line and the activities
// of the strength columns u(i,j) and v(i,j).
//
// What the reader relies on in the report:
//   - before the column table, a line beginning "Status:"; the rest of that
//     line, without surrounding blanks, is the solution status;
//   - from the sixth line on, the header line of the column table, beginning
//     with the 18 characters "   No. Column name";
//   - after it, one line per column with at least four fields separated by
//     spaces or tabs: sequence number, name, status and activity. A name too
//     long for its field stands alone after the sequence number, and the
//     column's remaining fields follow on the next line; such a pair is read
//     as one column line.
// Lines after the header whose second field does not begin with u or v (the
// w and s columns, blank lines, the closing sections) are passed over. A
// column listed twice keeps its later activity.
//
// A complete report lists every u(i,j) and v(i,j) of the model, and its last
// line that is not blank is "End of output": a report cut anywhere (a full
// disk, a solver stopped while writing) lacks one or the other. When `gene`
// is given the report is that gene's model alone, and only its columns must
// be listed; their activities go to the gene's row, the other rows stay 0.
//
// A report that cannot be opened, has a line longer than kLongestLine
// (text_tokens.hpp), has no header line, or has a u or v line
// whose name is not u(i,j) or v(i,j) with i in 0..genes-1 and j in 0..tfs-1,
// or whose activity is missing or not a number, or that is not complete, is
// malformed: a Failure with exit status 1 naming the file, the line (where
// there is one) and the fault.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace sorvik {

struct SolutionReport {
  std::optional<std::string> status;  // absent when the report has no "Status:" line
  std::vector<double> u;              // genes x tfs, row by row
  std::vector<double> v;              // genes x tfs, row by row

  bool optimal() const { return status == "OPTIMAL"; }
};

SolutionReport read_solution_report(const std::string& path, int genes, int tfs, std::optional<int> gene = {});

// Reads a report from a stream opened in binary mode; `path` names it in the
// messages.
SolutionReport read_solution_report(std::istream& in, const std::string& path, int genes, int tfs,
                                    std::optional<int> gene = {});

}  // namespace sorvik
