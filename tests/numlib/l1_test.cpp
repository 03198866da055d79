#include "quarn/numlib/l1.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A system of m equations in n unknowns, coefficients row by row.
struct System {
  std::int32_t m;
  std::int32_t n;
  std::vector<double> a;  // a[(i - 1) * n + (j - 1)]
  std::vector<double> b;

  double coefficient(std::int32_t i, std::int32_t j) const { return a[(i - 1) * n + (j - 1)]; }
};

struct Outcome {
  std::vector<double> x;
  std::vector<double> e;
  double minimum_sum;
  double rank;
  double exit_code;
  double pivots;
};

// Runs L1 on a tableau of m + 2 + extra_rows rows and n + 2 + extra_cols
// columns; the spare cells are filled with a marker so that any use of them
// in the arithmetic shows in the results.
Outcome solve(const System& s, float tol = 1.0e-6f, std::int32_t extra_rows = 0, std::int32_t extra_cols = 0) {
  const std::int32_t R = s.m + 2 + extra_rows;
  const std::int32_t C = s.n + 2 + extra_cols;
  std::vector<double> T(static_cast<std::size_t>(R) * C, 1.0e5);
  for (std::int32_t i = 1; i <= s.m; ++i) {
    for (std::int32_t j = 1; j <= s.n; ++j) T[(i - 1) + (j - 1) * R] = s.coefficient(i, j);
  }
  std::vector<double> b = s.b;
  Outcome out{std::vector<double>(s.n, -7.0), std::vector<double>(s.m, -7.0), 0, 0, 0, 0};
  std::vector<std::int32_t> w(s.m, -7);
  quarn::L1(s.m, s.n, R, C, T.data(), b.data(), tol, out.x.data(), out.e.data(), w.data());
  const auto cell = [&](std::int32_t i, std::int32_t j) { return T[(i - 1) + (j - 1) * R]; };
  out.minimum_sum = cell(s.m + 1, s.n + 1);
  out.rank = cell(s.m + 1, C);
  out.exit_code = cell(R, s.n + 1);
  out.pivots = cell(R, C);
  return out;
}

std::string describe(const std::vector<double>& v) {
  std::ostringstream text;
  text.precision(17);
  for (double value : v) text << value << ' ';
  return text.str();
}

struct WorkedCase {
  const char* name;
  System system;
  std::vector<double> x;
  std::vector<double> e;
  double minimum_sum;
  double rank;
  double exit_code;
  double pivots;  // negative: not checked
};

std::vector<WorkedCase> worked_cases() {
  const double third = 1.0 / 3.0;
  return {
      {"one equation 2x = 4", {1, 1, {2}, {4}}, {2}, {0}, 0, 1, 1, 1},
      {"median of 1, 2, 3", {3, 1, {1, 1, 1}, {1, 2, 3}}, {2}, {-1, 0, 1}, 2, 1, 1, -1},
      {"two equations, non-unique", {2, 1, {1, 1}, {1, 3}}, {1}, {0, 2}, 2, 1, 0, -1},
      {"line through five points, one outlier",
       {5, 2, {1, 0, 1, 1, 1, 2, 1, 3, 1, 4}, {1, 2.1, 2.9, 4.2, 50}},
       {1, 3.2 / 3},
       {0, 0.1 * third, -0.7 * third, 0, 134.2 * third},
       45,
       2,
       0,
       3},
      {"dependent first column set aside",
       {3, 2, {1, 2, 2, 4, 3, 6}, {1, 2, 3.5}},
       {0, 0.5},
       {0, 0, 0.5},
       0.5,
       1,
       0,
       -1},
      {"negative right-hand sides",
       {3, 2, {1, 0, 0, 1, 1, 1}, {-1, -2, -3}},
       {-1, -2},
       {0, 0, 0},
       0,
       2,
       0,
       -1},
      {"square system", {2, 2, {1, 1, 1, -1}, {3, 1}}, {2, 1}, {0, 0}, 0, 2, 1, 2},
      {"all-zero column", {3, 1, {0, 0, 0}, {1, 2, 3}}, {0}, {1, 2, 3}, 6, 0, 0, 0},
  };
}

void expect_outcome(const WorkedCase& c, const Outcome& got, const std::string& where) {
  constexpr double close = 1.0e-12;
  for (std::size_t j = 0; j < c.x.size(); ++j) {
    EXPECT_NEAR(got.x[j], c.x[j], close) << where << " x(" << j + 1 << "); x = " << describe(got.x);
  }
  for (std::size_t i = 0; i < c.e.size(); ++i) {
    EXPECT_NEAR(got.e[i], c.e[i], close) << where << " e(" << i + 1 << "); e = " << describe(got.e);
  }
  EXPECT_NEAR(got.minimum_sum, c.minimum_sum, close) << where << " minimum sum";
  EXPECT_EQ(got.rank, c.rank) << where << " rank";
  EXPECT_EQ(got.exit_code, c.exit_code) << where << " exit code";
  if (c.pivots >= 0) {
    EXPECT_EQ(got.pivots, c.pivots) << where << " pivots";
  }
}

TEST(L1, WorkedCases) {
  for (const auto& c : worked_cases()) expect_outcome(c, solve(c.system), c.name);
}

// The storage formula uses R as the column stride: a larger array than needed
// must give the same results, with the result cells in row R and column C.
TEST(L1, WorkedCasesInOversizedTableau) {
  for (const auto& c : worked_cases()) {
    expect_outcome(c, solve(c.system, 1.0e-6f, 3, 2), std::string(c.name) + " (3 spare rows, 2 spare columns)");
  }
}

TEST(L1, NoEquationsSetsEveryColumnAside) {
  const Outcome got = solve({0, 2, {}, {}});
  EXPECT_EQ(got.x, (std::vector<double>{0, 0}));
  EXPECT_EQ(got.minimum_sum, 0);
  EXPECT_EQ(got.rank, 0);
  EXPECT_EQ(got.exit_code, 0);
  EXPECT_EQ(got.pivots, 0);
}

// Ratios of 1.0e38 and beyond are never chosen: the run stops as an early stop
// does, with the outputs of the starting basis.
TEST(L1, RatioBeyondLimitStopsEarly) {
  const Outcome got = solve({2, 1, {1, 1}, {2.0e38, 3.0e38}});
  EXPECT_EQ(got.exit_code, 2);
  EXPECT_EQ(got.x, (std::vector<double>{0}));
  EXPECT_EQ(got.e, (std::vector<double>{2.0e38, 3.0e38}));
  EXPECT_EQ(got.minimum_sum, 2.0e38 + 3.0e38);
  EXPECT_EQ(got.rank, 1);
  EXPECT_EQ(got.pivots, 0);
}

// The tolerance decides which elements may be pivots: an entry not above tol
// makes its column look dependent.
TEST(L1, EntriesNotAboveToleranceAreNoPivots) {
  const System s{2, 1, {1.0e-3, 1.0e-3}, {1, 2}};
  const Outcome fine = solve(s, 1.0e-6f);
  EXPECT_EQ(fine.rank, 1);
  EXPECT_NEAR(fine.x[0], 1000, 1e-9);
  const Outcome coarse = solve(s, 1.0e-2f);
  EXPECT_EQ(coarse.rank, 0);
  EXPECT_EQ(coarse.x[0], 0);
  EXPECT_EQ(coarse.minimum_sum, 3);
}

}  // namespace
