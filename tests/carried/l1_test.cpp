#include "quarn/carried/numlib/l1.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "l1_harness.hpp"

namespace {

using l1_testing::describe;
using l1_testing::L1Run;
using l1_testing::run_l1;
using l1_testing::System;

struct WorkedCase {
  const char* name;
  System system;
  std::vector<double> x;
  std::vector<double> e;
  double minimum_sum;
  double rank;
  double exit_code;
  double pivots;                      // negative: not checked
  std::vector<double> row_labels;     // final T(1..m, C); empty: not checked
  std::vector<double> column_labels;  // final T(R, 1..n); empty: not checked
};

// The labels were worked out by hand by following the method step by step;
// they pin down the tie rules, the candidate list order, the pass-through of
// rows and the stage-1 row exchange, which the optimum alone does not show.
std::vector<WorkedCase> worked_cases() {
  const double third = 1.0 / 3.0;
  return {
      {"one equation 2x = 4", {1, 1, {2}, {4}}, {2}, {0}, 0, 1, 1, 1, {1}, {2}},
      // Stage 1 passes through row 1 (ratio 1) and pivots on row 2.
      {"median of 1, 2, 3", {3, 1, {1, 1, 1}, {1, 2, 3}}, {2}, {-1, 0, 1}, 2, 1, 1, 1, {1, -2, 4}, {3}},
      {"two equations, non-unique", {2, 1, {1, 1}, {1, 3}}, {1}, {0, 2}, 2, 1, 0, 1, {1, 3}, {2}},
      // After row 1 is passed through, rows 3 and 2 are left in that order;
      // their ratios tie and the earlier list entry (row 3) wins.
      {"tie after a pass-through", {3, 1, {1, 1, 1}, {1, 2, 2}}, {2}, {-1, 0, 0}, 1, 1, 1, 1, {1, 3, -2}, {4}},
      {"line through five points, one outlier",
       {5, 2, {1, 0, 1, 1, 1, 2, 1, 3, 1, 4}, {1, 2.1, 2.9, 4.2, 50}},
       {1, 3.2 / 3},
       {0, 0.1 * third, -0.7 * third, 0, 134.2 * third},
       45,
       2,
       0,
       3,
       {},
       {}},
      {"dependent first column set aside",
       {3, 2, {1, 2, 2, 4, 3, 6}, {1, 2, 3.5}},
       {0, 0.5},
       {0, 0, 0.5},
       0.5,
       1,
       0,
       1,
       {2, -3, 5},
       {1, 4}},
      // Equal |cost| in stage 1: the lower column enters first.
      {"negative right-hand sides",
       {3, 2, {1, 0, 0, 1, 1, 1}, {-1, -2, -3}},
       {-1, -2},
       {0, 0, 0},
       0,
       2,
       0,
       2,
       {-1, -2, -5},
       {-3, -4}},
      {"square system", {2, 2, {1, 1, 1, -1}, {3, 1}}, {2, 1}, {0, 0}, 0, 2, 1, 2, {1, 2}, {4, 3}},
      // Stage 2 starts with columns 1 and 2 both scoring 1: the lower one
      // enters, and of the many optima this one is returned.
      {"tie between columns in stage 2",
       {4, 3, {1, -1, 0, 1, -1, -1, -1, -1, -1, 1, 0, 1}, {-1, 1, -2, 0}},
       {1.5, 2.5, -2},
       {0, 0, 0, 0.5},
       0.5,
       3,
       0,
       4,
       {1, 2, -3, 7},
       {5, -4, -6}},
      // Once every row holds an unknown, the last unknown finds no row and
      // is set aside.
      {"fewer equations than unknowns",
       {2, 3, {1, 2, 3, 4, 5, 6}, {1, 2}},
       {0, 0, 1.0 / 3},
       {0, 0},
       0,
       2,
       0,
       2,
       {},
       {}},
      {"all-zero column", {3, 1, {0, 0, 0}, {1, 2, 3}}, {0}, {1, 2, 3}, 6, 0, 0, 0, {2, 3, 4}, {1}},
  };
}

void expect_outcome(const WorkedCase& c, const L1Run& got, const std::string& where) {
  constexpr double close = 1.0e-12;
  for (std::size_t j = 0; j < c.x.size(); ++j) {
    EXPECT_NEAR(got.x[j], c.x[j], close) << where << " x(" << j + 1 << "); x = " << describe(got.x);
  }
  for (std::size_t i = 0; i < c.e.size(); ++i) {
    EXPECT_NEAR(got.e[i], c.e[i], close) << where << " e(" << i + 1 << "); e = " << describe(got.e);
  }
  EXPECT_NEAR(got.minimum_sum(), c.minimum_sum, close) << where << " minimum sum";
  EXPECT_EQ(got.rank(), c.rank) << where << " rank";
  EXPECT_EQ(got.exit_code(), c.exit_code) << where << " exit code";
  if (c.pivots >= 0) {
    EXPECT_EQ(got.pivots(), c.pivots) << where << " pivots";
  }
  for (std::size_t i = 0; i < c.row_labels.size(); ++i) {
    EXPECT_EQ(got.row_label(static_cast<std::int32_t>(i + 1)), c.row_labels[i]) << where << " label of row " << i + 1;
  }
  for (std::size_t j = 0; j < c.column_labels.size(); ++j) {
    EXPECT_EQ(got.column_label(static_cast<std::int32_t>(j + 1)), c.column_labels[j])
        << where << " label of column " << j + 1;
  }
}

TEST(L1, WorkedCases) {
  for (const auto& c : worked_cases()) expect_outcome(c, run_l1(c.system), c.name);
}

// R is the column stride of the storage: a larger array than needed must give
// the same results, with the result cells in row R and column C.
TEST(L1, WorkedCasesInOversizedTableau) {
  for (const auto& c : worked_cases()) {
    expect_outcome(c, run_l1(c.system, 1.0e-6f, 3, 2), std::string(c.name) + " (3 spare rows, 2 spare columns)");
  }
}

// Once a column is set aside no later pivot touches it: the whole final
// tableau, worked out by hand, with the first column (entries not above tol)
// set aside before the second enters.
TEST(L1, SetAsideColumnIsLeftAlone) {
  const double tiny = 1.0e-7;
  const L1Run got = run_l1({3, 2, {tiny, 2, tiny, -2, tiny, 0}, {1, 2, 3}});
  // clang-format off
  const std::vector<std::vector<double>> expected = {
      {tiny, 0.5, 0.5, 2},
      {tiny, 1, 3, 4},
      {tiny, 0, 3, 5},
      {tiny + tiny + tiny, 0, 6, 1},
      {1, 3, 0, 1},
  };
  // clang-format on
  for (std::int32_t i = 1; i <= got.R; ++i) {
    for (std::int32_t j = 1; j <= got.C; ++j) {
      EXPECT_EQ(got.cell(i, j), expected[i - 1][j - 1]) << "T(" << i << ", " << j << ")";
    }
  }
  EXPECT_EQ(got.x, (std::vector<double>{0, 0.5}));
  EXPECT_EQ(got.e, (std::vector<double>{0, 3, 3}));
}

TEST(L1, NoEquationsSetsEveryColumnAside) {
  const L1Run got = run_l1({0, 2, {}, {}});
  EXPECT_EQ(got.x, (std::vector<double>{0, 0}));
  EXPECT_EQ(got.minimum_sum(), 0);
  EXPECT_EQ(got.rank(), 0);
  EXPECT_EQ(got.exit_code(), 0);
  EXPECT_EQ(got.pivots(), 0);
}

// Ratios of 1.0e38 and beyond are never chosen: the run stops as an early stop
// does, with the outputs of the starting basis.
TEST(L1, RatioBeyondLimitStopsEarly) {
  const L1Run got = run_l1({2, 1, {1, 1}, {2.0e38, 3.0e38}});
  EXPECT_EQ(got.exit_code(), 2);
  EXPECT_EQ(got.x, (std::vector<double>{0}));
  EXPECT_EQ(got.e, (std::vector<double>{2.0e38, 3.0e38}));
  EXPECT_EQ(got.minimum_sum(), 2.0e38 + 3.0e38);
  EXPECT_EQ(got.rank(), 1);
  EXPECT_EQ(got.pivots(), 0);
}

// No element at or below tol is a pivot: with a coarse tolerance the small
// column looks dependent and is set aside.
TEST(L1Tolerance, EntriesNotAboveToleranceAreNoPivots) {
  const System s{2, 1, {1.0e-3, 1.0e-3}, {1, 2}};
  const L1Run fine = run_l1(s, 1.0e-6f);
  EXPECT_EQ(fine.rank(), 1);
  EXPECT_NEAR(fine.x[0], 1000, 1e-9);
  const L1Run coarse = run_l1(s, 1.0e-2f);
  EXPECT_EQ(coarse.rank(), 0);
  EXPECT_EQ(coarse.x[0], 0);
  EXPECT_EQ(coarse.minimum_sum(), 3);
}

// Stage 2 stops once no column improves the objective by more than tol: with
// tol = 0.3 the best column, which would lower the sum at a rate of 0.25, is
// not taken (worked out by hand); a fine tolerance reaches the optimum 2.
TEST(L1Tolerance, StageTwoStopsWithinTolerance) {
  const System s{4, 2, {-1, 0, -2, -1, -2, 1, 2, 1}, {0, 2, 3, -1}};
  const WorkedCase coarse{"tol 0.3", s, {-1.25, 0.5}, {-1.25, 0, 0, 1}, 2.25, 2, 0, 2, {-1, 2, -3, 6}, {4, 5}};
  expect_outcome(coarse, run_l1(s, 0.3f), coarse.name);
  EXPECT_NEAR(run_l1(s, 1.0e-6f).minimum_sum(), 2, 1.0e-12);
}

// With tol = 0.8 stage 2 picks column 2 (score 1.125) but none of its
// entries exceeds tol: exit code 2, and the outputs of the last basis,
// including basic residual values that are negative (worked out by hand).
TEST(L1Tolerance, NoPivotRowInStageTwoStopsEarly) {
  const System s{6, 2, {-0.5, 0.5, -0.25, 0.5, 0.75, -0.75, 0.5, -0.5, -1, 1, -1, -1}, {-2, -4, 1, 1, -3, 2}};
  const WorkedCase stop{
      "tol 0.8", s, {0.5, -2.5}, {-0.5, -2.625, -1.25, -0.5, 0, 0}, 1.375, 2, 2, 2, {-2, 1, 5, 6, -3, -4}, {-8, 7}};
  expect_outcome(stop, run_l1(s, 0.8f), stop.name);
}

}  // namespace
