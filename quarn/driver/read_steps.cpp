/*
 * Turns the raw characters of a stream into integers, reals, fixed-width names and three-character
 * markers. Each public step pulls whole lines through next_line into the shared line_, and a fault
 * takes its line number from the counter that next_line advances. integers and reals lead into one
 * loop, values, which cuts lines into pieces and hands them to parse_integer or parse_real. No
 * position within a line survives a step, so the caller has to ask for the steps in the order the
 * input holds them.
 */
#include "quarn/driver/read_steps.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <streambuf>
#include <string>

#include "common/shown_text.hpp"
#include "quarn/driver/study.hpp"

namespace quarn {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A value ends at a blank, a tab, a comma, a slash or the end of the line.
bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_digits(const std::string& s, std::size_t pos) {
  while (pos < s.size() && is_digit(s[pos])) ++pos;
  return pos;
}

std::size_t skip_sign(const std::string& s, std::size_t pos) {
  return pos < s.size() && (s[pos] == '+' || s[pos] == '-') ? pos + 1 : pos;
}

// The whole text has to be an optional sign and at least one digit; from_chars then checks the
// range, so 2147483648 is refused while -2147483648 passes.
bool parse_integer(const std::string& text, std::int32_t& value) {
  const std::size_t digits = skip_sign(text, 0);
  if (digits == text.size() || skip_digits(text, digits) != text.size()) return false;
  // from_chars takes a minus sign but not a plus sign, so a leading plus is stepped over.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Returns false when the text is not a real number; a number whose value is
// not a finite double is reported through `finite`.
bool parse_real(std::string text, double& value, bool& finite) {
  std::size_t pos = skip_sign(text, 0);
  const std::size_t int_end = skip_digits(text, pos);
  std::size_t end = int_end;
  std::size_t fraction_digits = 0;
  if (end < text.size() && text[end] == '.') {
    const std::size_t frac_end = skip_digits(text, end + 1);
    fraction_digits = frac_end - end - 1;
    end = frac_end;
  }
  // Digits on one side of the point are enough: "5." and ".5" pass, while "." or a sign alone does
  // not.
  if (int_end == pos && fraction_digits == 0) return false;
  if (end < text.size() && (text[end] == 'E' || text[end] == 'e' || text[end] == 'D' || text[end] == 'd')) {
    // strtod does not know D as an exponent letter, so 1.5D3 is turned into 1.5e3 and read as
    // 1500.
    text[end] = 'e';
    const std::size_t exp_digits = skip_sign(text, end + 1);
    const std::size_t exp_end = skip_digits(text, exp_digits);
    if (exp_end == exp_digits) return false;
    end = exp_end;
  }
  if (end != text.size()) return false;
  // The form is checked by now, which keeps out inf, nan and hexadecimal, all of which strtod
  // would accept; an overflow comes back as an infinity.
  value = std::strtod(text.c_str(), nullptr);
  finite = std::isfinite(value);
  return true;
}

// The text as a message shows it, in quotation marks.
std::string quoted(const std::string& text) {
  std::string shown = "\"";
  shown += common::shown_text(text);
  shown += '"';
  return shown;
}

}  // namespace

bool ReadSteps::next_line(InputFault& fault) {
  // Read straight from the buffer, so that a line can be refused once it is
  // too long, before it has taken the memory that an endless one would.
  constexpr auto kEnd = std::char_traits<char>::eof();
  std::streambuf& buffer = *in_.rdbuf();
  line_.clear();
  bool read_any = false;
  bool line_feed = false;
  for (auto c = buffer.sbumpc(); c != kEnd; c = buffer.sbumpc()) {
    read_any = true;
    if (c == '\n') {
      line_feed = true;
      break;
    }
    // Tested after the line feed, so a line of exactly kLongestLine characters still passes.
    // line_number_ has not moved yet, hence the + 1 in the fault.
    if (line_.size() == kLongestLine) {
      fault = {line_number_ + 1, "the line is longer than " + std::to_string(kLongestLine) + " characters"};
      return false;
    }
    line_.push_back(std::char_traits<char>::to_char_type(c));
  }
  // Last text without a line feed still counts as a line; the fault is for a call that finds no
  // character at all.
  if (!read_any) {
    fault = {line_number_ + 1, "end of file before the END line"};
    return false;
  }
  ++line_number_;
  if (line_feed && !line_.empty() && line_.back() == '\r') line_.pop_back();
  return true;
}

bool ReadSteps::skip(InputFault& fault) { return next_line(fault); }

bool ReadSteps::integers(std::span<std::int32_t> values, InputFault& fault) {
  return this->values(Kind::integer, values.size(), values.data(), nullptr, nullptr, fault);
}

bool ReadSteps::reals(std::span<double> values, InputFault& fault, std::vector<std::int64_t>* value_lines) {
  return this->values(Kind::real, values.size(), nullptr, values.data(), value_lines, fault);
}

bool ReadSteps::values(Kind kind, std::size_t count, std::int32_t* integers, double* reals,
                       std::vector<std::int64_t>* value_lines, InputFault& fault) {
  if (value_lines != nullptr) value_lines->assign(count, 0);
  std::size_t taken = 0;
  bool step_ended = false;
  // One line is consumed even when count is 0.
  if (!next_line(fault)) return false;
  for (;;) {
    // A comma right after a value (blanks between allowed) is that value's
    // separator; any other comma stands for an empty value.
    bool value_awaits_separator = false;
    // The flag starts anew on each line, since the line end has already separated the last value:
    // "1" followed by a line ",2" gives 1, an empty value and 2.
    std::size_t pos = 0;
    while (taken < count && !step_ended && pos < line_.size()) {
      const char c = line_[pos];
      if (is_blank(c)) {
        ++pos;
      } else if (c == ',') {
        // With "1,,3" the first comma closes the 1 and clears the flag, so the second takes an
        // empty place and 3 lands in the third.
        if (!value_awaits_separator) {
          if (value_lines != nullptr) (*value_lines)[taken] = line_number_;
          ++taken;
        }
        value_awaits_separator = false;
        ++pos;
      } else if (c == '/') {
        step_ended = true;
      } else {
        std::size_t end = pos;
        while (end < line_.size() && !ends_value(line_[end])) ++end;
        const std::string text = line_.substr(pos, end - pos);
        if (kind == Kind::integer) {
          if (!parse_integer(text, integers[taken])) {
            fault = {line_number_, quoted(text) + " is not an integer (or does not fit 32 bits)"};
            return false;
          }
        } else {
          bool finite = true;
          if (!parse_real(text, reals[taken], finite)) {
            fault = {line_number_, quoted(text) + " is not a real number"};
            return false;
          }
          if (!finite) {
            fault = {line_number_, quoted(text) + " is too large for a double-precision number"};
            return false;
          }
        }
        if (value_lines != nullptr) (*value_lines)[taken] = line_number_;
        ++taken;
        value_awaits_separator = true;
        pos = end;
      }
    }
    if (taken == count || step_ended) break;
    if (!next_line(fault)) return false;
  }
  if (value_lines != nullptr) {
    // Line numbers start at 1, so 0 marks a place that a slash cut off; a place passed over by a
    // comma already holds that comma's line.
    for (auto& line : *value_lines) {
      if (line == 0) line = line_number_;
    }
  }
  return true;
}

bool ReadSteps::name(std::string& name, InputFault& fault) {
  name.assign(kNameLength, ' ');
  std::size_t pos = 0;
  for (;;) {
    if (!next_line(fault)) return false;
    pos = 0;
    while (pos < line_.size() && is_blank(line_[pos])) ++pos;
    if (pos < line_.size()) break;
  }
  const char first = line_[pos];
  std::string text;
  if (first == '\'' || first == '"') {
    const std::size_t close = line_.find(first, pos + 1);
    if (close == std::string::npos) {
      fault = {line_number_, "the quoted name has no closing " + std::string(1, first)};
      return false;
    }
    text = line_.substr(pos + 1, close - pos - 1);
  } else if (first != ',' && first != '/') {
    std::size_t end = pos;
    while (end < line_.size() && !ends_value(line_[end])) ++end;
    text = line_.substr(pos, end - pos);
  }
  // Overwrites as many blanks as it inserts characters, nine at most, so the length stays 9: "ABC"
  // leaves six blanks behind it.
  name.replace(0, std::min(text.size(), kNameLength), text, 0, kNameLength);
  return true;
}

bool ReadSteps::marker(std::string& marker, InputFault& fault) {
  if (!next_line(fault)) return false;
  marker = line_.substr(0, 3);
  marker.resize(3, ' ');
  return true;
}

}  // namespace quarn
