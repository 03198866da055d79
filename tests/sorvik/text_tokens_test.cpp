/*
 * Checks how numbers are read from text: split_tokens cuts a line at the given separator
 * characters, and parse_real and parse_integer turn one token into a value or nothing. Both
 * parsers take the whole token or refuse it, so "1x" is an error and not a 1.
 */
#include "sorvik/text_tokens.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using sorvik::parse_integer;
using sorvik::parse_real;

TEST(SplitTokens, SkipsRunsOfSeparatorsAndKeepsOtherCharacters) {
  const auto tokens = sorvik::split_tokens("\t 1.5  -2\r\n+.5 \r", "\t\n\r ");
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0], "1.5");
  EXPECT_EQ(tokens[1], "-2");
  EXPECT_EQ(tokens[2], "+.5");
  // Without the carriage return among the separators it stays in the token.
  const auto report_tokens = sorvik::split_tokens("  1 u(0,0)\r", " \t\n");
  ASSERT_EQ(report_tokens.size(), 2u);
  EXPECT_EQ(report_tokens[1], "u(0,0)\r");
  EXPECT_TRUE(sorvik::split_tokens(" \t ", " \t").empty());
}

TEST(ParseReal, AcceptsCompleteDecimalNumbersInEveryForm) {
  const struct {
    const char* token;
    double value;
  } cases[] = {
      {"1.5e-3", 0.0015}, {"-2", -2.0}, {"+.5", 0.5}, {"5.", 5.0},     {"1E+2", 100.0},
      {"-0.25e1", -2.5},  {"007", 7.0}, {"0.1", 0.1}, {"1e-400", 0.0},
  };
  for (const auto& c : cases) {
    const auto value = parse_real(c.token);
    ASSERT_TRUE(value.has_value()) << c.token;
    // Compared exactly, without a tolerance. 1e-400 is too small for a double and must come back
    // as 0, whereas the overflowing 1e999 is refused in the next test.
    EXPECT_EQ(*value, c.value) << c.token;
  }
  // -0.0 == 0.0 holds, so the sign bit has to be read to see that the minus was kept.
  EXPECT_TRUE(std::signbit(*parse_real("-0")));
}

TEST(ParseReal, RefusesTokensThatAreNotWhollyAFiniteDecimalNumber) {
  for (const char* token : {"", "abc", "NA", "3,5", "1x", "1e", "1e+", ".", "-", "+-1", "--1", "1.2.3", " 1", "0x1p3",
                            "inf", "nan", "1e999", "-1e999"}) {
    EXPECT_EQ(parse_real(token), std::nullopt) << "'" << token << "'";
  }
}

TEST(ParseInteger, AcceptsSignedDecimalIntegersWithin32Bits) {
  EXPECT_EQ(parse_integer("12"), 12);
  EXPECT_EQ(parse_integer("+5"), 5);
  EXPECT_EQ(parse_integer("-3"), -3);
  EXPECT_EQ(parse_integer("2147483647"), 2147483647);
  // 2147483648 is one past the largest value accepted above: it must be refused, not wrapped.
  for (const char* token : {"", "abc", "12abc", "1.0", "+", "-", "+-5", "2147483648", "1e3"}) {
    EXPECT_EQ(parse_integer(token), std::nullopt) << "'" << token << "'";
  }
}

}  // namespace
