// The four read steps by which input.txt is consumed, and the rules by which
// values and names are taken from its lines.
//
// The input is a sequence of lines; a line ends at a line feed, and a carriage
// return just before the line feed is not part of the line. Every step begins
// at the start of the next unread line and drops the rest of its last line.
//   - skip: consumes one line, whatever it holds.
//   - values: takes a fixed number of integers or reals. Values are separated
//     by blanks or tabs, by a comma (blanks around it belong to the same
//     separator) or by the end of a line; a step goes on over as many lines as
//     it needs, passing over empty ones. Two commas with nothing but blanks
//     between them stand for an empty value, which leaves its place as it was.
//     A slash ends the step early: the values not yet taken are left as they
//     were. An integer is an optionally signed string of digits that fits 32
//     bits; a real is an optionally signed decimal number with an optional
//     exponent (E or D, then an optionally signed integer) whose value is a
//     finite double.
//   - name: the first item of the next line that holds one: the characters
//     up to the first blank, tab, comma or slash, or the text between a pair
//     of apostrophes or quotation marks; cut or padded with blanks to 9
//     characters. A leading comma or slash gives an all-blank name.
//   - marker: the first three characters of the line as they stand, padded
//     with blanks when the line is shorter.
//
// A step that fails leaves a fault with the number of the line where it
// happened (at the end of the input: one past the last line).
#pragma once

#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <vector>

namespace quarn {

struct InputFault {
  std::int64_t line = 0;  // 0: the fault belongs to no line
  std::string message;
};

class ReadSteps {
 public:
  // The stream must stay alive while steps are read; it is read in binary so
  // that carriage returns reach the line rules.
  explicit ReadSteps(std::istream& in) : in_(in) {}

  bool skip(InputFault& fault);
  // On success value_lines (when given) holds, for every place, the number of
  // the line where its value was taken, or the step's last line for a place
  // left as it was.
  bool integers(std::span<std::int32_t> values, InputFault& fault);
  bool reals(std::span<double> values, InputFault& fault, std::vector<std::int64_t>* value_lines = nullptr);
  bool name(std::string& name, InputFault& fault);
  bool marker(std::string& marker, InputFault& fault);

  // The number of the line the last step ended on (0 before the first step).
  std::int64_t line_number() const { return line_number_; }

 private:
  enum class Kind { integer, real };
  bool next_line(InputFault& fault);
  bool values(Kind kind, std::size_t count, std::int32_t* integers, double* reals,
              std::vector<std::int64_t>* value_lines, InputFault& fault);

  std::istream& in_;
  std::string line_;
  std::int64_t line_number_ = 0;
};

}  // namespace quarn
