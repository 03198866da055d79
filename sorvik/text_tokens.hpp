// Reading lines, splitting a line into tokens and converting tokens to
// numbers, shared by the expression data file reader, the report reader and
// the command line.
//
// A line is everything up to a line feed, which is consumed and not part of
// it; the last line needs no line feed. A line may hold at most kLongestLine
// characters: a longer one (a file that is a link to an endless device, say)
// is refused before it has taken more memory than that.
//
// A token is a maximal run of characters outside the given separator set.
// A number token must be complete: the whole token is the number, so "1x",
// "3,5" or "NA" is refused rather than read as far as it goes.
//   integer: an optional sign and decimal digits, within 32 bits;
//   real:    an optional sign, digits with an optional point and fraction (at
//            least one digit in all), an optional exponent (e or E, an
//            optional sign, digits); the value must be finite. Hexadecimal
//            forms, "inf" and "nan" are not numbers here.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvik {

inline constexpr std::size_t kLongestLine = std::size_t{1} << 28;

enum class LineRead { line, end_of_file, too_long };

LineRead read_line(std::istream& in, std::string& line);

std::vector<std::string_view> split_tokens(std::string_view line, std::string_view separators);

// The first `most` tokens of the line (fewer when it holds fewer): a line of
// any length costs no more than the tokens the reader takes from it.
std::vector<std::string_view> first_tokens(std::string_view line, std::string_view separators, std::size_t most);

// The token as a message shows it: bytes that are not printable as \xNN, and
// cut to its first 40 characters with "..." after, so that binary or endless
// input gives a readable message of one line.
std::string shown_token(std::string_view token);

std::optional<int> parse_integer(std::string_view token);

// Also refuses a decimal number whose magnitude overflows a double.
std::optional<double> parse_real(std::string_view token);

}  // namespace sorvik
