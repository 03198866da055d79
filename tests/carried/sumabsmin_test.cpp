#include "quarn/carried/numlib/sumabsmin.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// g(x) = sum of w(i) * |x - c(i)|, evaluated directly.
double g(const std::vector<double>& w, const std::vector<double>& c, double x) {
  double sum = 0.0;
  for (std::size_t i = 0; i < w.size(); ++i) sum += w[i] * std::fabs(x - c[i]);
  return sum;
}

std::string describe(const std::vector<double>& w, const std::vector<double>& c) {
  std::ostringstream text;
  text.precision(17);
  text << "w =";
  for (double v : w) text << ' ' << v;
  text << "; c =";
  for (double v : c) text << ' ' << v;
  return text.str();
}

struct Result {
  double x;
  double f;
};

Result minimise(const std::vector<double>& w, const std::vector<double>& c) {
  Result result{-1.0e99, -1.0e99};
  quarn::sumabsmin(static_cast<std::int32_t>(w.size()), result.x, result.f, w.data(), c.data());
  return result;
}

TEST(Sumabsmin, WorkedCases) {
  struct Case {
    std::vector<double> w, c;
    double x, f;
  };
  // clang-format off
  const Case cases[] = {
      {{5}, {7}, 7, 0},
      {{1, 1, 1}, {1, 2, 3}, 2, 2},
      {{1, 1}, {1, 3}, 1, 2},              // flat minimum: the leftmost point
      {{1, 1, 1, 1}, {1, 2, 3, 4}, 2, 4},
      {{1, 2, 1}, {0, 5, 6}, 5, 6},
      {{3, 1, 1}, {0, 1, 10}, 0, 11},
      {{0, 1}, {1, 3}, 3, 0},              // a middle piece's root at its right end
      {{2, -1}, {0, 4}, -4, 0},            // negative weight: the first piece's root
      {{1, 1, 1}, {2, 2, 2}, 2, 0},        // repeated breakpoints
      {{1, 4, 1}, {-3, -1, 5}, -1, 8},
      // Negative weights, where g is not convex: a root at a middle piece's
      // left end is not inside it, so the falling piece offers its right end;
      {{1, 5, -2.5}, {0, 4, 8}, 4, -6},
      // and a flat piece offers its left end.
      {{-4, 3, -1}, {0, 1, 2}, 1, -5},
  };
  // clang-format on
  for (const Case& t : cases) {
    const Result r = minimise(t.w, t.c);
    EXPECT_EQ(r.x, t.x) << describe(t.w, t.c);
    EXPECT_EQ(r.f, t.f) << describe(t.w, t.c);
  }
}

// With small integer data every sum is exact, so the result must be the
// brute-force minimum over the breakpoints and the leftmost breakpoint
// reaching it, to the bit. Zero weights, repeated breakpoints and flat
// minima are all frequent at this size.
TEST(Sumabsmin, IntegerCasesMatchBruteForceExactly) {
  std::mt19937 rng(20261222);
  for (int trial = 0; trial < 2000; ++trial) {
    const int n = 1 + static_cast<int>(rng() % 9);
    std::vector<double> w(n), c(n);
    for (int i = 0; i < n; ++i) {
      w[i] = static_cast<double>(rng() % 5);
      c[i] = static_cast<double>(static_cast<int>(rng() % 21) - 10);
    }
    if (std::all_of(w.begin(), w.end(), [](double v) { return v == 0.0; })) w[rng() % n] = 1.0;
    std::sort(c.begin(), c.end());

    double best = g(w, c, c[0]);
    double leftmost = c[0];
    for (double point : c) {
      if (g(w, c, point) < best) {
        best = g(w, c, point);
        leftmost = point;
      }
    }
    const Result r = minimise(w, c);
    ASSERT_EQ(r.f, best) << describe(w, c);
    ASSERT_EQ(r.x, leftmost) << describe(w, c);
  }
}

// Real-valued data: the minimum over the breakpoints to rounding, f equal to
// g at the point returned, and no breakpoint to its left that is clearly
// lower.
TEST(Sumabsmin, RealCasesMatchBruteForce) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> weight(0.0, 3.0);
  std::uniform_real_distribution<double> place(-1.0e3, 1.0e3);
  for (int trial = 0; trial < 500; ++trial) {
    const int n = 1 + static_cast<int>(rng() % 40);
    std::vector<double> w(n), c(n);
    for (int i = 0; i < n; ++i) {
      w[i] = weight(rng);
      c[i] = place(rng);
    }
    std::sort(c.begin(), c.end());
    double scale = 0.0;
    for (int i = 0; i < n; ++i) scale += w[i] * (std::fabs(c[i]) + 1.0);
    const double tolerance = 1e-12 * scale;

    double best = g(w, c, c[0]);
    for (double point : c) best = std::min(best, g(w, c, point));
    const Result r = minimise(w, c);
    ASSERT_NEAR(r.f, best, tolerance) << describe(w, c);
    ASSERT_NEAR(g(w, c, r.x), r.f, tolerance) << describe(w, c);
    for (double point : c) {
      if (point >= r.x) break;
      ASSERT_GT(g(w, c, point), r.f - tolerance) << "breakpoint " << point << "; " << describe(w, c);
    }
  }
}

}  // namespace
