/*
 * Turns input into lines, lines into tokens and tokens into numbers. Tokens are views into the
 * caller's line, so they hold only while that string is unchanged; the next read_line into it ends
 * them. The parsers check a token's form themselves, and a refusal comes back as an empty
 * optional, not as an exception.
 */
#include "sorvik/text_tokens.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <streambuf>
#include <string>

#include "common/shown_text.hpp"

namespace sorvik {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_digits(std::string_view text, std::size_t at) {
  while (at < text.size() && is_digit(text[at])) ++at;
  return at;
}

std::size_t skip_sign(std::string_view text, std::size_t at) {
  return at < text.size() && (text[at] == '+' || text[at] == '-') ? at + 1 : at;
}

// True when the whole token is a decimal real number as the header describes.
bool is_decimal_real(std::string_view token) {
  std::size_t at = skip_sign(token, 0);
  const std::size_t integer_end = skip_digits(token, at);
  // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "+" fail
  // below.
  std::size_t digits = integer_end - at;
  at = integer_end;
  if (at < token.size() && token[at] == '.') {
    const std::size_t fraction_end = skip_digits(token, at + 1);
    digits += fraction_end - (at + 1);
    at = fraction_end;
  }
  if (digits == 0) return false;
  if (at < token.size() && (token[at] == 'e' || token[at] == 'E')) {
    const std::size_t exponent_start = skip_sign(token, at + 1);
    const std::size_t exponent_end = skip_digits(token, exponent_start);
    // An exponent needs a digit: "1e" and "1e+" are refused.
    if (exponent_end == exponent_start) return false;
    at = exponent_end;
  }
  return at == token.size();
}

}  // namespace

LineRead read_line(std::istream& in, std::string& line) {
  // Read straight from the buffer, so that a line can be refused once it is
  // too long.
  constexpr auto kEnd = std::char_traits<char>::eof();
  // Reading past the stream object leaves its eof and fail bits unset, so callers must go by the
  // returned LineRead.
  std::streambuf& buffer = *in.rdbuf();
  line.clear();
  auto c = buffer.sbumpc();
  // Only when nothing is left is it the end: an empty line still counts as a line.
  if (c == kEnd) return LineRead::end_of_file;
  for (; c != kEnd && c != '\n'; c = buffer.sbumpc()) {
    // Tested before the push, so a line of exactly kLongestLine characters passes. The rest of a
    // refused line stays unread.
    if (line.size() == kLongestLine) return LineRead::too_long;
    line.push_back(std::char_traits<char>::to_char_type(c));
  }
  return LineRead::line;
}

std::vector<std::string_view> first_tokens(std::string_view line, std::string_view separators, std::size_t most) {
  std::vector<std::string_view> tokens;
  std::size_t at = line.find_first_not_of(separators);
  while (at != std::string_view::npos && tokens.size() < most) {
    const std::size_t end = line.find_first_of(separators, at);
    const std::size_t length = (end == std::string_view::npos ? line.size() : end) - at;
    tokens.push_back(line.substr(at, length));
    // Runs of separators give no empty tokens: with blanks, " a  b " yields "a" and "b".
    at = end == std::string_view::npos ? end : line.find_first_not_of(separators, end);
  }
  return tokens;
}

std::vector<std::string_view> split_tokens(std::string_view line, std::string_view separators) {
  // A line of n characters holds at most n tokens, so this bound never cuts any off.
  return first_tokens(line, separators, line.size());
}

std::string shown_token(std::string_view token) { return common::shown_text(token); }

std::optional<int> parse_integer(std::string_view token) {
  // from_chars takes a minus sign but not a plus sign.
  const std::size_t digits_start = skip_sign(token, 0);
  // Without the digit test "+-5" would pass, as from_chars accepts the "-5" left once the plus is
  // gone.
  if (digits_start == token.size() || !is_digit(token[digits_start])) return std::nullopt;
  if (token.front() == '+') token.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  // "2147483648" fails by range, "12x" by stopping before the x.
  if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return value;
}

std::optional<double> parse_real(std::string_view token) {
  if (!is_decimal_real(token)) return std::nullopt;
  // strtod rounds correctly; the program never changes the C locale, so the
  // decimal separator is the point.
  const std::string text(token);
  // strtod needs a terminating null, which a view does not promise; hence the copy.
  const double value = std::strtod(text.c_str(), nullptr);
  // "1e999" overflows to infinity and is refused.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace sorvik
