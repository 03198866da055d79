// L1 against an independent solver: glpsol minimises the same
// least-absolute-deviation problem written as an LP (free x, every residual
// split into two non-negative parts), and the minimum sums must agree. Each
// result is also checked for what any optimal basis must show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "l1_harness.hpp"
#include "l1_random_systems.hpp"
#include "support/test_support.hpp"

namespace {

using l1_testing::L1Run;
using l1_testing::System;

std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The LAD problem as a CPLEX LP model: minimise sum(p_i + q_i) subject to
// sum_j a(i, j) x_j + p_i - q_i = b_i, x free, p, q >= 0. One term per line
// keeps every line short.
std::string lad_model(const System& s) {
  std::ostringstream lp;
  lp << "Minimize\n obj:";
  for (std::int32_t i = 1; i <= s.m; ++i) lp << "\n + p" << i << " + q" << i;
  lp << "\nSubject To\n";
  for (std::int32_t i = 1; i <= s.m; ++i) {
    lp << " c" << i << ":";
    for (std::int32_t j = 1; j <= s.n; ++j) {
      const double v = s.coefficient(i, j);
      lp << "\n " << (v < 0 ? "- " : "+ ") << number(std::fabs(v)) << " x" << j;
    }
    lp << "\n + p" << i << " - q" << i << "\n = " << number(s.b[i - 1]) << "\n";
  }
  lp << "Bounds\n";
  for (std::int32_t j = 1; j <= s.n; ++j) lp << " x" << j << " free\n";
  lp << "End\n";
  return lp.str();
}

// Solves the model with glpsol and reads the value from the report's
// "Objective:  obj = <value> (MINimum)" line.
double glpsol_minimum(const System& s) {
  testing_support::TempDir dir;
  testing_support::write_file(dir / "model.lp", lad_model(s));
  const auto run = testing_support::run_program("/usr/bin/glpsol", {"--lp", "model.lp", "-o", "report"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::istringstream report(testing_support::read_file(dir / "report"));
  std::string line;
  while (std::getline(report, line)) {
    if (line.rfind("Status:", 0) == 0) {
      EXPECT_NE(line.find("OPTIMAL"), std::string::npos) << line;
    }
    if (line.rfind("Objective:", 0) == 0) return std::stod(line.substr(line.find('=') + 1));
  }
  ADD_FAILURE() << "no Objective line in glpsol's report";
  return NAN;
}

// What the final tableau of an optimal run must show: rows 1..rank hold the
// unknowns with values >= 0, the other rows hold residuals; the first n - rank
// columns hold the unknowns set aside, the rest residuals; every variable
// appears exactly once among the labels; no column in play improves the
// objective (its cost lies in [-2 - tol, tol]).
void expect_optimal_tableau(const L1Run& got, double tol) {
  const auto rank = static_cast<std::int32_t>(got.rank());
  std::vector<int> seen(got.n + got.m + 1, 0);
  for (std::int32_t i = 1; i <= got.m; ++i) {
    const double label = std::fabs(got.row_label(i));
    ++seen[static_cast<std::size_t>(label)];
    if (i <= rank) {
      EXPECT_LE(label, got.n) << "row " << i << " should hold an unknown";
      EXPECT_GE(got.value(i), 0.0) << "row " << i << " holds an unknown with a negative value";
    } else {
      EXPECT_GT(label, got.n) << "row " << i << " should hold a residual";
      EXPECT_GE(got.value(i), -1.0e-9) << "row " << i << " holds a negative residual value";
    }
  }
  for (std::int32_t j = 1; j <= got.n; ++j) {
    const double label = std::fabs(got.column_label(j));
    ++seen[static_cast<std::size_t>(label)];
    if (j <= got.n - rank) {
      EXPECT_LE(label, got.n) << "column " << j << " should hold an unknown set aside";
    } else {
      EXPECT_GT(label, got.n) << "column " << j << " should hold a residual";
      EXPECT_GE(got.cost(j), -2.0 - tol) << "column " << j;
      EXPECT_LE(got.cost(j), tol) << "column " << j;
    }
  }
  for (std::int32_t k = 1; k <= got.n + got.m; ++k) EXPECT_EQ(seen[k], 1) << "label " << k;
}

// Checks one system against glpsol, and that L1's outputs hang together: e is
// b - a x, the minimum sum is the sum of |e|, and at least rank residuals are
// zero (the solution is a vertex).
void check_against_glpsol(const System& s, double expected_rank) {
  SCOPED_TRACE(l1_testing::describe(s));
  const float tol = 1.0e-6f;
  const L1Run got = l1_testing::run_l1(s, tol);
  const double reference = glpsol_minimum(s);

  EXPECT_TRUE(got.exit_code() == 0 || got.exit_code() == 1) << "exit code " << got.exit_code();
  EXPECT_EQ(got.rank(), expected_rank);
  EXPECT_NEAR(got.minimum_sum(), reference, 1.0e-8 * std::max(1.0, std::fabs(reference)));
  expect_optimal_tableau(got, tol);

  double sum = 0;
  int zero_residuals = 0;
  for (std::int32_t i = 1; i <= s.m; ++i) {
    double fitted = 0;
    for (std::int32_t j = 1; j <= s.n; ++j) fitted += s.coefficient(i, j) * got.x[j - 1];
    EXPECT_NEAR(got.e[i - 1], s.b[i - 1] - fitted, 1.0e-9) << "residual " << i;
    sum += std::fabs(got.e[i - 1]);
    if (std::fabs(got.e[i - 1]) <= 1.0e-12) ++zero_residuals;
  }
  EXPECT_NEAR(got.minimum_sum(), sum, 1.0e-9);
  EXPECT_GE(zero_residuals, expected_rank);
}

TEST(L1AgainstGlpsol, RandomOverdeterminedSystems) {
  l1_testing::SystemMaker maker(20261222);
  for (int round = 0; round < 40; ++round) {
    const std::int32_t n = maker.integer(1, 6);
    const std::int32_t m = maker.integer(n + 1, 4 * n + 4);
    check_against_glpsol(maker.make(m, n, false), n);
  }
}

TEST(L1AgainstGlpsol, LargerSystems) {
  l1_testing::SystemMaker maker(31337);
  for (int round = 0; round < 6; ++round) {
    const std::int32_t n = maker.integer(8, 15);
    const std::int32_t m = maker.integer(3 * n, 8 * n);
    check_against_glpsol(maker.make(m, n, false), n);
  }
}

// Whole numbers give many tied ratios and degenerate vertices; their columns
// may also be dependent by chance.
TEST(L1AgainstGlpsol, SmallWholeNumberSystemsWithTies) {
  l1_testing::SystemMaker maker(7);
  for (int round = 0; round < 40; ++round) {
    const std::int32_t n = maker.integer(1, 4);
    const std::int32_t m = maker.integer(n + 1, 3 * n + 3);
    const System s = maker.make(m, n, true);
    check_against_glpsol(s, l1_testing::rank_of(s));
  }
}

// A column that is the sum of two others makes one column be set aside.
TEST(L1AgainstGlpsol, RankDeficientSystems) {
  l1_testing::SystemMaker maker(99);
  for (int round = 0; round < 20; ++round) {
    const std::int32_t n = maker.integer(3, 6);
    const std::int32_t m = maker.integer(n + 1, 4 * n);
    check_against_glpsol(maker.make_rank_deficient(m, n), n - 1);
  }
}

}  // namespace
