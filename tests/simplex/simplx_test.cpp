// simplx on small programs whose solutions are known by hand: phase one
// skipped or taken, the column removal and conversion of phase one, the
// outcome codes, the console lines and pauses, and calls it must refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "tableau_builder.hpp"

namespace {

using simplex_testing::LinearProgram;
using simplex_testing::Sense;
using simplex_testing::solve;

const std::string kTwoVarLine = "           2\n";

TEST(Simplx, SolvesLessOrEqualProgramWithoutTouchingWorkRow) {
  // max 3x + 2y, x + y <= 4, x + 3y <= 6, x <= 3: optimum 11 at (3, 1).
  const LinearProgram lp{{3, 2}, {{Sense::le, {1, 1}, 4}, {Sense::le, {1, 3}, 6}, {Sense::le, {1, 0}, 3}}};
  const float spare = 12345.0f;
  auto r = solve<float>(lp, lp.tableau<float>(1, 1, spare));
  EXPECT_EQ(r.outcome, 0);
  EXPECT_FLOAT_EQ(r.tableau(1, 1), 11.0f);
  EXPECT_FLOAT_EQ(r.value(1), 3.0f);
  EXPECT_FLOAT_EQ(r.value(2), 1.0f);
  EXPECT_EQ(r.console, kTwoVarLine);
  // Row m + 2 (work row), the spare row and the spare column keep their fill.
  for (std::int32_t c = 1; c <= r.tableau.col_capacity; ++c) {
    EXPECT_EQ(r.tableau(5, c), spare) << "work row, column " << c;
    EXPECT_EQ(r.tableau(6, c), spare) << "spare row, column " << c;
  }
  for (std::int32_t row = 1; row <= r.tableau.row_capacity; ++row) EXPECT_EQ(r.tableau(row, 4), spare);
}

}  // namespace
