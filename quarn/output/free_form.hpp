// Free-form output: the layout of quarn's console lines and of the fixed lines
// of GRN.dot.
//
// An output statement is a list of items (texts, 32-bit integers, 32-bit
// reals) laid out on one or more lines:
//   - every statement begins a new line;
//   - a text item that begins a line is preceded by one blank; elsewhere it
//     follows the previous item directly, with all its characters;
//   - an integer takes 12 characters, right-justified;
//   - a real takes 15 characters: when 0.1 <= |x| < 1e7 after rounding to 7
//     significant digits, fixed notation with 7 significant digits
//     right-justified in 11 characters followed by 4 blanks; otherwise (zero
//     included) d.dddddddE+dd right-justified in 15 characters;
//   - a line holds at most 80 characters; an item that does not fit starts a
//     new line;
//   - a statement with no items is a line holding one blank.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quarn {

// The 12-character field of a 32-bit integer.
std::string format_integer(std::int32_t value);

// The 15-character field of a 32-bit real.
std::string format_real(float value);

class FreeFormStatement {
 public:
  FreeFormStatement& text(std::string_view item);
  FreeFormStatement& integer(std::int32_t item);
  FreeFormStatement& real(float item);

  // The statement's lines, without line ends.
  std::vector<std::string> lines() const;

 private:
  // A text item, or a number already formatted into its field.
  struct Item {
    bool is_text;
    std::string chars;
  };
  std::vector<Item> items_;
};

// Writes the statement's lines, each followed by `line_end`. Returns false
// when the stream reports a write error.
bool write_statement(std::FILE* out, const FreeFormStatement& statement, std::string_view line_end = "\n");

}  // namespace quarn
