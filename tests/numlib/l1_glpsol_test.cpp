// L1 against an independent solver: glpsol minimises the same
// least-absolute-deviation problem written as an LP (free x, every residual
// split into two non-negative parts), and the minimum sums must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "quarn/numlib/l1.hpp"
#include "support/test_support.hpp"

namespace {

struct System {
  std::int32_t m;
  std::int32_t n;
  std::vector<double> a;  // row by row
  std::vector<double> b;
  double at(std::int32_t i, std::int32_t j) const { return a[i * n + j]; }  // 0-based
};

struct Solution {
  std::vector<double> x;
  std::vector<double> e;
  double minimum_sum;
  double rank;
  double exit_code;
};

Solution run_l1(const System& s) {
  const std::int32_t R = s.m + 2;
  const std::int32_t C = s.n + 2;
  std::vector<double> T(static_cast<std::size_t>(R) * C, 0.0);
  for (std::int32_t i = 0; i < s.m; ++i) {
    for (std::int32_t j = 0; j < s.n; ++j) T[i + j * R] = s.at(i, j);
  }
  std::vector<double> b = s.b;
  std::vector<std::int32_t> w(s.m);
  Solution out{std::vector<double>(s.n), std::vector<double>(s.m), 0, 0, 0};
  quarn::L1(s.m, s.n, R, C, T.data(), b.data(), 1.0e-6f, out.x.data(), out.e.data(), w.data());
  out.minimum_sum = T[s.m + s.n * R];
  out.rank = T[s.m + (C - 1) * R];
  out.exit_code = T[(R - 1) + s.n * R];
  return out;
}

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
  for (std::int32_t i = 0; i < s.m; ++i) {
    lp << " c" << i + 1 << ":";
    for (std::int32_t j = 0; j < s.n; ++j) {
      const double v = s.at(i, j);
      lp << "\n " << (v < 0 ? "- " : "+ ") << number(std::fabs(v)) << " x" << j + 1;
    }
    lp << "\n + p" << i + 1 << " - q" << i + 1 << "\n = " << number(s.b[i]) << "\n";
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
    if (line.rfind("Objective:", 0) == 0) {
      const auto equals = line.find('=');
      return std::stod(line.substr(equals + 1));
    }
  }
  ADD_FAILURE() << "no Objective line in glpsol's report";
  return NAN;
}

std::string describe(const System& s) {
  std::ostringstream text;
  text << "m = " << s.m << ", n = " << s.n << "\n" << lad_model(s);
  return text.str();
}

// Checks one system against glpsol, and that L1's outputs hang together: e is
// b - a x, the minimum sum is the sum of |e|, and at least rank residuals are
// zero (the solution is a vertex).
void check_against_glpsol(const System& s, double expected_rank) {
  const Solution got = run_l1(s);
  const double reference = glpsol_minimum(s);
  SCOPED_TRACE(describe(s));

  EXPECT_TRUE(got.exit_code == 0 || got.exit_code == 1) << "exit code " << got.exit_code;
  EXPECT_EQ(got.rank, expected_rank);
  EXPECT_NEAR(got.minimum_sum, reference, 1.0e-8 * std::max(1.0, std::fabs(reference)));

  double sum = 0;
  int zero_residuals = 0;
  for (std::int32_t i = 0; i < s.m; ++i) {
    double fitted = 0;
    for (std::int32_t j = 0; j < s.n; ++j) fitted += s.at(i, j) * got.x[j];
    EXPECT_NEAR(got.e[i], s.b[i] - fitted, 1.0e-9) << "residual " << i + 1;
    sum += std::fabs(got.e[i]);
    if (std::fabs(got.e[i]) <= 1.0e-12) ++zero_residuals;
  }
  EXPECT_NEAR(got.minimum_sum, sum, 1.0e-9);
  EXPECT_GE(zero_residuals, expected_rank);
}

// Rank of a small matrix of whole numbers by elimination with partial
// pivoting; its entries stay far from the threshold.
double rank_of(const System& s) {
  std::vector<double> a = s.a;
  std::int32_t rank = 0;
  for (std::int32_t j = 0; j < s.n && rank < s.m; ++j) {
    std::int32_t best = rank;
    for (std::int32_t i = rank; i < s.m; ++i) {
      if (std::fabs(a[i * s.n + j]) > std::fabs(a[best * s.n + j])) best = i;
    }
    if (std::fabs(a[best * s.n + j]) < 1.0e-9) continue;
    for (std::int32_t k = 0; k < s.n; ++k) std::swap(a[best * s.n + k], a[rank * s.n + k]);
    for (std::int32_t i = rank + 1; i < s.m; ++i) {
      const double factor = a[i * s.n + j] / a[rank * s.n + j];
      for (std::int32_t k = j; k < s.n; ++k) a[i * s.n + k] -= factor * a[rank * s.n + k];
    }
    ++rank;
  }
  return rank;
}

// Fixed-seed generator of systems; values come from the engine's raw output
// so that every platform draws the same numbers.
class SystemMaker {
 public:
  explicit SystemMaker(std::uint32_t seed) : engine_(seed) {}

  std::int32_t integer(std::int32_t low, std::int32_t high) {
    return low + static_cast<std::int32_t>(engine_() % static_cast<std::uint32_t>(high - low + 1));
  }
  // Three decimals in [-1, 1].
  double real() { return integer(-1000, 1000) / 1000.0; }

  // entries: either real() or whole numbers in -2..2 (many ties and
  // degenerate vertices).
  System make(std::int32_t m, std::int32_t n, bool whole) {
    System s{m, n, {}, {}};
    for (std::int32_t k = 0; k < m * n; ++k) s.a.push_back(whole ? integer(-2, 2) : real());
    for (std::int32_t i = 0; i < m; ++i) s.b.push_back(whole ? integer(-5, 5) : 10 * real());
    return s;
  }

 private:
  std::mt19937 engine_;
};

TEST(L1AgainstGlpsol, RandomOverdeterminedSystems) {
  SystemMaker maker(20261222);
  for (int round = 0; round < 40; ++round) {
    const std::int32_t n = maker.integer(1, 6);
    const std::int32_t m = maker.integer(n + 1, 4 * n + 4);
    check_against_glpsol(maker.make(m, n, false), n);
  }
}

TEST(L1AgainstGlpsol, SmallWholeNumberSystemsWithTies) {
  SystemMaker maker(7);
  for (int round = 0; round < 40; ++round) {
    const std::int32_t n = maker.integer(1, 4);
    const std::int32_t m = maker.integer(n + 1, 3 * n + 3);
    const System s = maker.make(m, n, true);
    // Whole-number columns may be dependent by chance.
    check_against_glpsol(s, rank_of(s));
  }
}

// A column that is the sum of two others is set aside and the rank drops by
// one; the fit is still optimal.
TEST(L1AgainstGlpsol, RankDeficientSystems) {
  SystemMaker maker(99);
  for (int round = 0; round < 20; ++round) {
    const std::int32_t n = maker.integer(3, 6);
    const std::int32_t m = maker.integer(n + 1, 4 * n);
    System s = maker.make(m, n, false);
    const std::int32_t dependent = maker.integer(0, n - 1);
    const std::int32_t first = (dependent + 1) % n;
    const std::int32_t second = (dependent + 2) % n;
    for (std::int32_t i = 0; i < m; ++i) s.a[i * n + dependent] = s.at(i, first) + s.at(i, second);
    check_against_glpsol(s, n - 1);
  }
}

}  // namespace
