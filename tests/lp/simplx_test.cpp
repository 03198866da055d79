// lp::simplx on small programs whose solutions are known by hand: phase one
// skipped or taken, the column removal and conversion of phase one, the
// outcome codes, the report on its input, and calls it must refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/tableau_builder.hpp"

namespace {

using simplex_testing::LinearProgram;
using simplex_testing::same_bits;
using simplex_testing::Sense;
using simplex_testing::solve;
using simplex_testing::Tableau;

TEST(Simplx, SolvesLessOrEqualProgramWithoutTouchingWorkRow) {
  // max 3x + 2y, x + y <= 4, x + 3y <= 6, x <= 3: optimum 11 at (3, 1).
  const LinearProgram lp{{3, 2}, {{Sense::le, {1, 1}, 4}, {Sense::le, {1, 3}, 6}, {Sense::le, {1, 0}, 3}}};
  const float spare = 12345.0f;
  auto r = solve<float>(lp, lp.tableau<float>(1, 1, spare));
  EXPECT_EQ(r.outcome, 0);
  EXPECT_FLOAT_EQ(r.tableau(1, 1), 11.0f);
  EXPECT_FLOAT_EQ(r.value(1), 3.0f);
  EXPECT_FLOAT_EQ(r.value(2), 1.0f);
  // Row m + 2 (work row), the spare row and the spare column keep their fill.
  for (std::int32_t c = 1; c <= r.tableau.col_capacity; ++c) {
    EXPECT_EQ(r.tableau(5, c), spare) << "work row, column " << c;
    EXPECT_EQ(r.tableau(6, c), spare) << "spare row, column " << c;
  }
  for (std::int32_t row = 1; row <= r.tableau.row_capacity; ++row) EXPECT_EQ(r.tableau(row, 4), spare);
}

TEST(Simplx, StopsAtOnceWhenNoCostIsPositive) {
  const LinearProgram lp{{-1, 0, -2}, {{Sense::le, {1, 1, 1}, 4}, {Sense::le, {2, 0, 1}, 0}}};
  const Tableau<float> before = lp.tableau<float>();
  auto r = solve<float>(lp, before);
  EXPECT_EQ(r.outcome, 0);
  EXPECT_TRUE(same_bits(r.tableau.data, before.data));
  EXPECT_EQ(r.nonbasic, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(r.basic, (std::vector<std::int32_t>{4, 5}));
}

TEST(Simplx, EqualLargestCostsEnterInCandidateOrder) {
  // max x + y, x + y <= 2: x (the earlier column) enters and stays.
  auto r = solve(LinearProgram{{1, 1}, {{Sense::le, {1, 1}, 2}}});
  EXPECT_EQ(r.outcome, 0);
  EXPECT_EQ(r.basic, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(r.nonbasic, (std::vector<std::int32_t>{3, 2}));
  EXPECT_EQ(r.tableau(1, 1), 2.0f);
}

struct ProgramCase {
  const char* name;
  LinearProgram lp;
  std::int32_t outcome;
  float optimum;                    // checked for outcome 0
  std::vector<std::int32_t> basic;  // checked when not empty
  std::vector<float> basic_values;  // T(i+1, 1), checked when not empty
};

// Numbers: n structural variables, then le slacks, ge surplus/artificials,
// eq artificials.
TEST(Simplx, SolvesProgramsOfEveryRowKind) {
  // clang-format off
  const ProgramCase cases[] = {
      {"m = 0 with a positive cost is unbounded", {{-1, 2}, {}}, 1, 0, {}, {}},
      {"m = 0 with no positive cost keeps T(1, 1)", {{-1, 0}, {}, 7.5}, 0, 7.5f, {}, {}},
      {"n = 0 and m = 0", {{}, {}}, 0, 0, {}, {}},
      // max 2x + 3y, x + y <= 4, x >= 1, y = 2: 10 at (2, 2) with surplus 1.
      {"one row of each kind",
       {{2, 3}, {{Sense::le, {1, 1}, 4}, {Sense::ge, {1, 0}, 1}, {Sense::eq, {0, 1}, 2}}},
       0,
       10,
       {4, 1, 2},  // the surplus of x >= 1 (number 4), x, y
       {1, 2, 2}},
      {"equalities that contradict each other", {{1, 1}, {{Sense::eq, {1, 1}, 1}, {Sense::eq, {1, 1}, 3}}}, -1, 0, {}, {}},
      {"greater-or-equal against less-or-equal", {{1}, {{Sense::le, {1}, 1}, {Sense::ge, {1}, 2}}}, -1, 0, {}, {}},
      {"unbounded after phase one", {{1, 0}, {{Sense::eq, {1, -1}, 1}}}, 1, 0, {}, {}},
      // -x - y >= 0 leaves its artificial basic through phase one; the row is
      // then turned into its surplus row, which holds x and y at 0 (without
      // the turn the program would look unbounded).
      {"a greater-or-equal row whose artificial stays", {{1, 1}, {{Sense::ge, {-1, -1}, 0}}}, 0, 0, {}, {}},
      // 2x + 2y = 4 repeats x + y = 2: its artificial (number 4) stays basic at 0.
      {"a redundant equality keeps its artificial",
       {{1, 0}, {{Sense::eq, {1, 1}, 2}, {Sense::eq, {2, 2}, 4}}},
       0,
       2,
       {1, 4},
       {2, 0}},
      // x - y = 0 and -x + y = 0 leave phase one feasible at once; the end of
      // phase one then pivots x into the second equality, whose largest
      // magnitude entry is positive, not into the first, whose is negative;
      // the first keeps its artificial (number 4).
      {"equality rows pivoted at the end of phase one",
       {{1, 1}, {{Sense::le, {1, 1}, 4}, {Sense::eq, {1, -1}, 0}, {Sense::eq, {-1, 1}, 0}}},
       0,
       4,
       {2, 4, 1},
       {2, 0, 2}},
      // x = 1 and y = 2 remove both columns: phase two has none to enter.
      {"every column removed by phase one", {{1, 1}, {{Sense::eq, {1, 0}, 1}, {Sense::eq, {0, 1}, 2}}}, 0, 3, {}, {}},
      {"n = 0 with a feasible equality", {{}, {{Sense::eq, {}, 0}}}, 0, 0, {1}, {0}},
      {"n = 0 with an infeasible equality", {{}, {{Sense::eq, {}, 3}}}, -1, 0, {}, {}},
  };
  // clang-format on
  for (const ProgramCase& tc : cases) {
    const auto r = solve(tc.lp);
    ASSERT_EQ(r.outcome, tc.outcome) << tc.name;
    if (tc.outcome == 0) {
      EXPECT_FLOAT_EQ(r.tableau(1, 1), tc.optimum) << tc.name;
    }
    if (!tc.basic.empty()) {
      EXPECT_EQ(r.basic, tc.basic) << tc.name;
    }
    for (std::size_t i = 0; i < tc.basic_values.size(); ++i)
      EXPECT_FLOAT_EQ(r.tableau(static_cast<std::int32_t>(i) + 2, 1), tc.basic_values[i])
          << tc.name << " row " << i + 1;
  }
}

TEST(Simplx, WorkRowIsTheNegatedSumOfRowsAfterTheLessOrEqualRows) {
  // Equalities with no coefficients make phase one end at once (outcome -1),
  // leaving the work row as filled. In float, 1 + 1 + 1 + 1 + 2^25 summed in
  // row order is 2^25 + 4; in reverse order, or with the less-or-equal row's 3
  // included, it would round to another value.
  const double big = 33554432.0;  // 2^25
  LinearProgram lp{{1}, {{Sense::le, {0}, 3}}};
  for (double rhs : {1.0, 1.0, 1.0, 1.0, big}) lp.constraints.push_back({Sense::eq, {0}, rhs});
  const auto r = solve(lp);
  EXPECT_EQ(r.outcome, -1);
  EXPECT_EQ(r.tableau(lp.row_count() + 2, 1), -33554436.0f);
}

TEST(Simplx, ReportsRowKindCountsThatDoNotAddUpAndGoesOn) {
  // Counts that claim rows past m, or fewer rows than m (under the address
  // sanitizer this shows that no row past m + 2 is touched).
  const lp::RowKinds cases[] = {{0, 3, 0}, {3, 0, 0}, {0, 0, 5}, {1, 2, 2}, {0, 1, 0}};
  const LinearProgram program{{1, 1}, {{Sense::le, {1, 0}, 1}, {Sense::le, {0, 1}, 1}}};
  for (const lp::RowKinds& kinds : cases) {
    const std::string what = std::to_string(kinds.le) + " " + std::to_string(kinds.ge) + " " + std::to_string(kinds.eq);
    auto t = program.tableau<float>();
    std::vector<std::int32_t> nonbasic(2), basic(2);
    const lp::SimplexResult r = lp::simplx(t.view(2, 2), kinds, lp::Basis{nonbasic.data(), basic.data()});
    EXPECT_TRUE(r.input.counts_mismatch) << what;
    EXPECT_FALSE(r.input.refused()) << what;
    EXPECT_TRUE(r.input.negative_rhs_rows.empty()) << what;
  }
  // m = 1 but the counts claim one less-or-equal and two greater-or-equal
  // rows: the row stays a less-or-equal row and the solve ends at the optimum.
  const LinearProgram one{{1, 1}, {{Sense::le, {1, 2}, 4}}};
  auto t = one.tableau<float>();
  std::vector<std::int32_t> nonbasic(2), basic(1);
  const lp::SimplexResult r = lp::simplx(t.view(1, 2), {1, 2, 0}, lp::Basis{nonbasic.data(), basic.data()});
  EXPECT_TRUE(r.input.counts_mismatch);
  EXPECT_EQ(r.outcome, 0);
  EXPECT_EQ(t(1, 1), 4.0f);
}

TEST(Simplx, ReportsNegativeRightHandSidesInRowOrderThenSolves) {
  const LinearProgram program{{-1, -1}, {{Sense::le, {1, 0}, -1}, {Sense::le, {0, 1}, 2}, {Sense::le, {1, 1}, -3}}};
  const auto r = solve(program);
  EXPECT_EQ(r.input.negative_rhs_rows, (std::vector<std::int32_t>{1, 3}));
  EXPECT_FALSE(r.input.counts_mismatch);
  EXPECT_EQ(r.outcome, 0);
}

TEST(Simplx, WritesNothingOnAnyStream) {
  const LinearProgram program{{1, 1}, {{Sense::le, {1, 0}, -1}}};
  auto t = program.tableau<float>();
  std::vector<std::int32_t> nonbasic(2), basic(1);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  lp::simplx(t.view(1, 2), {1, 2, 0}, lp::Basis{nonbasic.data(), basic.data()});  // counts and a negative rhs
  lp::simplx(t.view(1, 2), {1, 0, 0}, lp::Basis{nonbasic.data(), nullptr});       // refused
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Simplx, RefusesCallsOutsideItsTableauAndLists) {
  struct Call {
    const char* reason;
    std::int32_t m, n, row_capacity, col_capacity, le, ge, eq;
    bool tableau = true, nonbasic = true, basic = true;
  };
  // clang-format off
  const Call calls[] = {
      {"row capacity less than row count + 2", 2, 2, 3, 3, 2, 0, 0},
      {"column capacity less than variable count + 1", 2, 2, 4, 2, 2, 0, 0},
      {"negative row or variable count", -1, 2, 4, 3, 0, 0, 0},
      {"negative row or variable count", 2, -1, 4, 3, 2, 0, 0},
      {"negative constraint count", 2, 2, 4, 3, -1, 3, 0},
      {"negative constraint count", 2, 2, 4, 3, 3, -1, 0},
      {"negative constraint count", 2, 2, 4, 3, 0, 3, -1},
      // The counts come before the capacities.
      {"negative constraint count", 2, 2, 1, 1, 0, 0, -1},
      {"no tableau", 2, 2, 4, 3, 2, 0, 0, false},
      {"no basis list", 2, 2, 4, 3, 2, 0, 0, true, false},
      {"no basis list", 2, 2, 4, 3, 2, 0, 0, true, true, false},
  };
  // clang-format on
  for (const Call& call : calls) {
    // Storage of exactly the stated capacities, filled with a mark.
    Tableau<float> t(call.row_capacity, call.col_capacity, 3.0f);
    const Tableau<float> before = t;
    std::vector<std::int32_t> nonbasic(3, -7), basic(3, -7);
    const lp::Tableau<float> view{call.tableau ? t.data.data() : nullptr, call.m, call.n, call.row_capacity,
                                  call.col_capacity};
    const lp::SimplexResult r =
        lp::simplx(view, {call.le, call.ge, call.eq},
                   lp::Basis{call.nonbasic ? nonbasic.data() : nullptr, call.basic ? basic.data() : nullptr});
    EXPECT_EQ(r.outcome, -1) << call.reason;
    ASSERT_TRUE(r.input.refused()) << call.reason;
    EXPECT_EQ(std::string(r.input.refusal), call.reason);
    EXPECT_FALSE(r.input.counts_mismatch) << call.reason;
    EXPECT_TRUE(r.input.negative_rhs_rows.empty()) << call.reason;
    EXPECT_TRUE(same_bits(t.data, before.data)) << call.reason;
    EXPECT_EQ(nonbasic, std::vector<std::int32_t>(3, -7)) << call.reason;
    EXPECT_EQ(basic, std::vector<std::int32_t>(3, -7)) << call.reason;
  }
}

// The zero-cost ray: x1 = (2 + s) / 3.5 grows with the surplus s of row 2 at
// no cost, but after the exchanges s's cost is 2.98e-08 in float rather than
// 0, and phase two, which has no tolerance, enters it and finds no row. The
// double routine with a small optimality tolerance reports the optimum 0.
const LinearProgram kZeroCostRay{{0, -1, -1, -1.5},
                                 {{Sense::le, {0, -0.5, -1.75, -3.75}, 8}, {Sense::ge, {3.5, 0, -0.25, 4}, 2}}};

TEST(Simplx, FloatPhaseTwoHasNoTolerance) {
  const auto r = solve<float>(kZeroCostRay);
  EXPECT_EQ(r.outcome, 1);
  EXPECT_GT(r.tableau(1, 1 + 4), 0.0f);  // the surplus column's cost, 0 but for rounding
}

TEST(Simplx, DoubleOptimalityToleranceEndsPhaseTwo) {
  lp::SimplexOptions<double> options;
  options.optimality_tolerance = 1e-9;
  const auto r = solve<double>(kZeroCostRay, options);
  EXPECT_EQ(r.outcome, 0);
  EXPECT_NEAR(r.tableau(1, 1), 0.0, 1e-12);
  EXPECT_NEAR(r.value(1), 2 / 3.5, 1e-12);

  // A cost at or below the tolerance does not enter; above it, it does.
  const LinearProgram tiny{{1e-7}, {{Sense::le, {1}, 1}}};
  options.optimality_tolerance = 1e-6;
  EXPECT_EQ(solve<double>(tiny, options).basic, (std::vector<std::int32_t>{2}));
  options.optimality_tolerance = 0;
  EXPECT_EQ(solve<double>(tiny, options).basic, (std::vector<std::int32_t>{1}));
}

}  // namespace
