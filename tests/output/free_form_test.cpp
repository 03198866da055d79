/*
 * Pins down, character by character, the text that numbers and messages become in printed output.
 * Single values come first: a float in a 15-character free-form field, then a double in a field
 * whose width and decimals the caller picks. Between them, items are chained onto a
 * FreeFormStatement and the lines it yields are compared, where the leading blank and the
 * 80-character limit both count.
 */
#include "quarn/output/free_form.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "quarn/output/fixed_field.hpp"

namespace {

using quarn::FreeFormStatement;

struct RealCase {
  float value;
  const char* field;
};

// Plain notation covers magnitudes from 0.1 up to, but not including, 1e7, with seven significant
// digits and four blanks where an exponent would stand. Outside that range, and for zero, the
// exponent form carries eight digits, so 0.09999f shows its float error as 9.9990003E-02.
TEST(FreeFormReal, FormsAroundTheirBoundaries) {
  // clang-format off
  const RealCase cases[] = {
      {-0.5f, " -0.5000000    "},
      {-12.34567f, "  -12.34567    "},
      {-2.5e7f, " -2.5000000E+07"},
      {0.0f, "  0.0000000E+00"},
      {-0.0f, "  0.0000000E+00"},
      {0.1f, "  0.1000000    "},
      {0.099999994f, "  9.9999994E-02"},
      {0.09999f, "  9.9990003E-02"},
      {1.0f, "   1.000000    "},
      {1234567.0f, "   1234567.    "},
      {9999999.0f, "   9999999.    "},
      {10000000.0f, "  1.0000000E+07"},
      {1e-7f, "  1.0000000E-07"},
      {-1e-7f, " -1.0000000E-07"},
      {3.0e38f, "  3.0000000E+38"},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(quarn::format_real(c.value), c.field) << "value " << c.value;
  }
}

TEST(FreeFormReal, NotFinite) {
  EXPECT_EQ(quarn::format_real(std::numeric_limits<float>::quiet_NaN()), std::string(12, ' ') + "NaN");
  EXPECT_EQ(quarn::format_real(-std::numeric_limits<float>::infinity()), "      -Infinity");
}

TEST(FreeFormStatementLayout, TextNumbersAndLineLimit) {
  EXPECT_EQ(FreeFormStatement().lines(), std::vector<std::string>{" "});
  EXPECT_EQ(FreeFormStatement().text(" ").lines(), std::vector<std::string>{"  "});
  // The padding of the first 12-character integer supplies the blank that starts a line, so two
  // integers make 24 characters, not 25.
  EXPECT_EQ(FreeFormStatement().integer(12).integer(4).lines(), std::vector<std::string>{"          12           4"});
  EXPECT_EQ(FreeFormStatement().text(" Maximum of E.F. = ").real(-0.5f).lines(),
            std::vector<std::string>{"  Maximum of E.F. =  -0.5000000    "});
  EXPECT_EQ(FreeFormStatement().integer(150).text("abc").lines(), std::vector<std::string>{"         150abc"});
  // Six integers fill 72 characters; the seventh does not fit in 80.
  FreeFormStatement seven;
  for (int i = 1; i <= 7; ++i) seven.integer(i);
  const auto lines = seven.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 72u);
  EXPECT_EQ(lines[1], "           7");
  // A text item that moves to a new line gets its leading blank there.
  const auto wrapped = FreeFormStatement().text(std::string(70, 'x')).text("0123456789").lines();
  // The leading blank and 70 characters make 71; ten more would reach 81, one past the limit, so
  // the second text moves down whole.
  ASSERT_EQ(wrapped.size(), 2u);
  EXPECT_EQ(wrapped[1], " 0123456789");
}

struct FixedCase {
  double value;
  int width;
  int decimals;
  const char* field;
};

// Rounding counts towards the width: 99999.9999996 becomes 100000.000000, 13 characters for a
// field of 12, and turns into asterisks. A minus sign takes a place too, so -10000 already
// overflows. Values that round to zero lose their sign.
TEST(FixedField, RoundingSignsAndOverflow) {
  // clang-format off
  const FixedCase cases[] = {
      {0.5, 12, 6, "    0.500000"},
      {-4e-7, 12, 6, "    0.000000"},
      {-0.0, 12, 6, "    0.000000"},
      {99999.999999, 12, 6, "99999.999999"},
      {99999.9999996, 12, 6, "************"},
      {100000.0, 12, 6, "************"},
      {-9999.999999, 12, 6, "-9999.999999"},
      {-10000.0, 12, 6, "************"},
      {0.5, 25, 12, "           0.500000000000"},
      {-1.25, 25, 12, "          -1.250000000000"},
      {3.0, 25, 12, "           3.000000000000"},
      {-4e-15, 25, 12, "           0.000000000000"},
      {-0.0, 25, 12, "           0.000000000000"},
      {999999999999.0, 25, 12, "999999999999.000000000000"},
      {1e12, 25, 12, "*************************"},
      {-99999999999.0, 25, 12, "-99999999999.000000000000"},
      {-1e11, 25, 12, "*************************"},
      {std::nan(""), 12, 6, "         NaN"},
      {-HUGE_VAL, 25, 12, "                -Infinity"},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(quarn::format_fixed(c.value, c.width, c.decimals), c.field)
        << "value " << c.value << " width " << c.width;
  }
}

}  // namespace
