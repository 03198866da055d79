// The one way a table reader reports a fault: a TableError whose what() is
// the complete message, in the form every reader of the programs uses,
//
//   FILE:LINE:COLUMN: what is wrong (gene X, sample Y)
//
// LINE counts the file's lines from 1 (a quoted name that holds a line break
// moves the cells after it to the next line); COLUMN is the cell's number in
// its row, from 1, as a spreadsheet shows it. A fault of a whole line leaves
// out the column ("FILE:LINE: ..."), one of the whole file the line too
// ("FILE: ..."). Names and cell texts from the file are shown through
// common::shown_text, so that binary or endless text gives one readable line.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tables {

class TableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where in a file a fault is: line 0 means the whole file, column 0 the
// whole line.
struct Place {
  std::string file;
  std::size_t line = 0;
  std::size_t column = 0;
};

// "FILE:LINE:COLUMN", "FILE:LINE" or "FILE".
std::string place_text(const Place& place);

// Throws TableError("<place>: <fault>").
[[noreturn]] void fail(const Place& place, const std::string& fault);

// A name or cell from a file as a message shows it, in single quotes.
std::string quoted(std::string_view text);

// " (gene 'X')", " (sample 'Y')", " (gene 'X', sample 'Y')": the suffix that
// names what a fault concerns; empty views are left out.
std::string concerning(std::string_view gene, std::string_view sample);

}  // namespace tables
