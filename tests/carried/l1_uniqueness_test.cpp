// L1's exit code 1 claims a unique optimum. For small full-rank systems the
// optimal set is a bounded polytope whose vertices each make n residuals zero,
// so enumerating every choice of n equations finds all optimal vertices: the
// optimum is unique exactly when they all give the same x.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "l1_harness.hpp"
#include "l1_random_systems.hpp"

namespace {

using l1_testing::System;

// Solves the square system of the chosen equations by elimination with
// partial pivoting; nothing when it is singular.
std::optional<std::vector<double>> solve_square(const System& s, const std::vector<std::int32_t>& rows) {
  const std::int32_t n = s.n;
  std::vector<std::vector<double>> a(n, std::vector<double>(n + 1));
  for (std::int32_t r = 0; r < n; ++r) {
    for (std::int32_t j = 0; j < n; ++j) a[r][j] = s.coefficient(rows[r], j + 1);
    a[r][n] = s.b[rows[r] - 1];
  }
  for (std::int32_t j = 0; j < n; ++j) {
    std::int32_t best = j;
    for (std::int32_t r = j; r < n; ++r) {
      if (std::fabs(a[r][j]) > std::fabs(a[best][j])) best = r;
    }
    if (std::fabs(a[best][j]) < 1.0e-9) return std::nullopt;
    std::swap(a[best], a[j]);
    for (std::int32_t r = 0; r < n; ++r) {
      if (r == j) continue;
      const double factor = a[r][j] / a[j][j];
      for (std::int32_t k = j; k <= n; ++k) a[r][k] -= factor * a[j][k];
    }
  }
  std::vector<double> x(n);
  for (std::int32_t j = 0; j < n; ++j) x[j] = a[j][n] / a[j][j];
  return x;
}

double sum_of_absolute_residuals(const System& s, const std::vector<double>& x) {
  double sum = 0;
  for (std::int32_t i = 1; i <= s.m; ++i) {
    double fitted = 0;
    for (std::int32_t j = 1; j <= s.n; ++j) fitted += s.coefficient(i, j) * x[j - 1];
    sum += std::fabs(s.b[i - 1] - fitted);
  }
  return sum;
}

struct Vertices {
  double minimum = INFINITY;
  std::vector<std::vector<double>> optimal;  // distinct optimal vertices
};

// Every vertex (n equations met exactly), keeping the distinct optimal ones.
Vertices optimal_vertices(const System& s) {
  std::vector<std::vector<double>> all;
  std::vector<double> sums;
  std::vector<std::int32_t> rows(s.n);
  for (std::int32_t k = 0; k < s.n; ++k) rows[k] = k + 1;
  while (true) {
    if (const auto x = solve_square(s, rows)) {
      all.push_back(*x);
      sums.push_back(sum_of_absolute_residuals(s, *x));
    }
    // Next combination of n rows out of 1..m in lexicographic order.
    std::int32_t k = s.n - 1;
    while (k >= 0 && rows[k] == s.m - (s.n - 1 - k)) --k;
    if (k < 0) break;
    ++rows[k];
    for (std::int32_t l = k + 1; l < s.n; ++l) rows[l] = rows[l - 1] + 1;
  }
  Vertices v;
  for (double sum : sums) v.minimum = std::min(v.minimum, sum);
  const auto same = [](const std::vector<double>& p, const std::vector<double>& q) {
    for (std::size_t j = 0; j < p.size(); ++j) {
      if (std::fabs(p[j] - q[j]) > 1.0e-9) return false;
    }
    return true;
  };
  for (std::size_t k = 0; k < all.size(); ++k) {
    if (sums[k] > v.minimum + 1.0e-9) continue;
    const bool known =
        std::any_of(v.optimal.begin(), v.optimal.end(), [&](const std::vector<double>& x) { return same(x, all[k]); });
    if (!known) v.optimal.push_back(all[k]);
  }
  return v;
}

TEST(L1Uniqueness, ExitCodeOneOnlyWhenOneVertexIsOptimal) {
  l1_testing::SystemMaker maker(4242);
  int unique_claims = 0;
  int several_optima = 0;
  for (int round = 0; round < 120; ++round) {
    const bool whole = round % 2 == 0;
    const std::int32_t n = maker.integer(1, 3);
    const std::int32_t m = maker.integer(n + 1, 7);
    const System s = maker.make(m, n, whole);
    if (l1_testing::rank_of(s) != n) continue;
    SCOPED_TRACE(l1_testing::describe(s));

    const auto got = l1_testing::run_l1(s);
    const Vertices v = optimal_vertices(s);
    EXPECT_NEAR(got.minimum_sum(), v.minimum, 1.0e-9);
    if (v.optimal.size() > 1) ++several_optima;
    if (got.exit_code() == 1) {
      ++unique_claims;
      ASSERT_EQ(v.optimal.size(), 1u) << "exit code 1 but several optimal vertices";
      for (std::int32_t j = 0; j < n; ++j) EXPECT_NEAR(got.x[j], v.optimal[0][j], 1.0e-9);
    } else {
      EXPECT_EQ(got.exit_code(), 0);
    }
  }
  // The fixed sample must show both kinds of system for the test to mean much.
  EXPECT_GT(unique_claims, 10);
  EXPECT_GT(several_optima, 10);
}

}  // namespace
