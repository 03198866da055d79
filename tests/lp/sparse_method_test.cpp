// The sparse method against the plain one: simplx and the reference method
// (support/reference_simplex.hpp) on the same tableaus must give the same
// outcome, basis and final tableau (up to the sign of zeros), and a run of
// tracked sparse exchanges must stay equal to plain exchanges. The programs
// are shaped like quarn's fitting programs (equality rows in blocks by gene,
// each row with its own error pair) and, for the other paths of the method,
// random mixes of row kinds with many zero coefficients and right-hand sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lp/detail/exchange.hpp"
#include "support/fitting_program.hpp"
#include "support/tableau_builder.hpp"

namespace {

using simplex_testing::Constraint;
using simplex_testing::LinearProgram;
using simplex_testing::same_up_to_zero_sign;
using simplex_testing::Sense;
using simplex_testing::solve;
using simplex_testing::Tableau;

// ------------------------------------------------- quarn-shaped programs

struct FittingShape {
  std::int32_t genes;
  std::int32_t tfs;
  std::vector<std::int32_t> intervals;  // per data set
  double penalty;
};

// A fitting program of random data (support/fitting_program.hpp), about one
// slope in eight exactly 0, as a tableau.
template <typename Real>
Tableau<Real> fitting_tableau(const FittingShape& shape, std::uint32_t seed, std::int32_t& m, std::int32_t& n) {
  const fitting::FittingProgram program =
      fitting::random_fitting_program({shape.genes, shape.tfs, shape.intervals, shape.penalty, 8}, seed);
  m = program.constraint_count();
  n = program.variable_count();
  Tableau<Real> t(m + 2, n + 1);
  fitting::fill_tableau(program, t.data.data(), t.row_capacity);
  return t;
}

template <typename Real>
void expect_same_runs(const LinearProgram& lp, const Tableau<Real>& start, const std::string& what) {
  const auto a = solve<Real>(lp, start);
  const auto b = solve<Real>(lp, start, {}, simplex_testing::Method::reference);
  ASSERT_EQ(a.outcome, b.outcome) << what;
  EXPECT_EQ(a.basic, b.basic) << what;
  EXPECT_EQ(a.nonbasic, b.nonbasic) << what;
  EXPECT_TRUE(same_up_to_zero_sign(a.tableau.data, b.tableau.data)) << what;
}

// A program with the row-kind counts of a fitting tableau (every row an
// equality); solve() takes its sizes and counts from it.
LinearProgram equalities_only(std::int32_t m, std::int32_t n) {
  LinearProgram lp;
  lp.objective.assign(static_cast<std::size_t>(n), 0.0);
  lp.constraints.assign(static_cast<std::size_t>(m), Constraint{Sense::eq, {}, 0});
  return lp;
}

template <typename Real>
void compare_on_fitting_programs() {
  // clang-format off
  const FittingShape shapes[] = {
      {3, 4, {6, 5}, 0.5},   // two data sets
      {5, 2, {9}, 0.1},      // more genes than TFs
      {2, 7, {4, 4, 3}, 0},  // no penalty: strengths not unique
      {4, 3, {7}, 2.0},      // a penalty that zeroes most strengths
      {3, 3, {5}, -0.25},    // a negative penalty: unbounded
  };
  // clang-format on
  std::uint32_t seed = 1;
  for (const FittingShape& shape : shapes) {
    for (int repeat = 0; repeat < 6; ++repeat, ++seed) {
      std::int32_t m = 0;
      std::int32_t n = 0;
      const Tableau<Real> start = fitting_tableau<Real>(shape, seed, m, n);
      expect_same_runs(equalities_only(m, n), start,
                       "fitting program, seed " + std::to_string(seed) + ", " + std::to_string(shape.genes) +
                           " genes x " + std::to_string(shape.tfs) + " TFs, penalty " + std::to_string(shape.penalty));
    }
  }
}

TEST(SparseMethod, MatchesPlainMethodOnFittingPrograms) {
  compare_on_fitting_programs<float>();
  compare_on_fitting_programs<double>();
}

// ------------------------------------------------- mixed programs

// Less-or-equal, greater-or-equal and equality rows with many zero
// coefficients, zero right-hand sides (degenerate steps and ratio ties),
// repeated rows (artificials that stay basic) and coefficients that repeat,
// so that the paths of phase one and the tie rule are all taken.
LinearProgram mixed_program(std::uint32_t seed) {
  std::mt19937 gen(seed);
  auto below = [&gen](std::uint32_t bound) { return static_cast<std::int32_t>(gen() % bound); };
  const std::int32_t n = 2 + below(12);
  const std::int32_t m = 1 + below(12);
  const double values[] = {-2, -1, -0.5, 0.5, 1, 1, 2, 3};
  LinearProgram lp;
  for (std::int32_t k = 0; k < n; ++k) lp.objective.push_back(below(4) == 0 ? 0.0 : values[below(8)]);
  for (std::int32_t i = 0; i < m; ++i) {
    if (i > 0 && below(6) == 0) {
      lp.constraints.push_back(lp.constraints[static_cast<std::size_t>(below(i))]);
      continue;
    }
    const std::int32_t pick = below(6);
    Constraint c{pick < 2 ? Sense::le : pick < 4 ? Sense::ge : Sense::eq, {}, below(3) == 0 ? 0.0 : 1.0 + below(5)};
    for (std::int32_t k = 0; k < n; ++k) c.coefficients.push_back(below(2) == 0 ? 0.0 : values[below(8)]);
    lp.constraints.push_back(c);
  }
  std::stable_sort(lp.constraints.begin(), lp.constraints.end(),
                   [](const Constraint& a, const Constraint& b) { return a.sense < b.sense; });
  return lp;
}

TEST(SparseMethod, MatchesPlainMethodOnMixedPrograms) {
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    const LinearProgram lp = mixed_program(seed);
    expect_same_runs(lp, lp.tableau<float>(), "mixed program, seed " + std::to_string(seed));
    expect_same_runs(lp, lp.tableau<double>(), "mixed program, seed " + std::to_string(seed) + " (double)");
  }
}

// ------------------------------------------------- tracked exchanges

// Every non-zero entry of a tracked row must be in its pattern.
template <typename Real>
testing::AssertionResult patterns_cover(const lp::detail::SparseExchange<Real>& exchange, const Tableau<Real>& t,
                                        std::int32_t m, std::int32_t n) {
  for (std::int32_t i = 1; i <= m; ++i)
    for (std::int32_t c = 1; c <= n + 1; ++c)
      if (!(t(i + 1, c) == 0) && !exchange.may_be_nonzero(i, c))
        return testing::AssertionFailure() << "T(" << i + 1 << ", " << c << ") is not in its row's pattern";
  return testing::AssertionSuccess();
}

// Exchanges at random non-zero pivots of a fitting tableau, tracked sparse
// against plain, compared after every step, with the objective and work rows
// in the tableau and, as simplx runs them, held in copies outside it. One
// step puts an infinity into the pivot row so that the plain fallback and the
// rebuilt patterns are taken in the middle of the run.
void run_tracked_exchanges(bool with_row_copies) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    std::int32_t m = 0;
    std::int32_t n = 0;
    Tableau<float> sparse = fitting_tableau<float>({4, 3, {6, 4}, 0.5}, seed, m, n);
    for (std::int32_t c = 1; c <= n + 1; ++c) sparse(m + 2, c) = static_cast<float>(c % 5) - 2.0f;  // a work row
    Tableau<float> plain = sparse;
    std::vector<float> first_row(static_cast<std::size_t>(n) + 2);
    std::vector<float> work_row(static_cast<std::size_t>(n) + 2);
    for (std::int32_t c = 1; c <= n + 1; ++c) {
      first_row[c] = sparse(1, c);
      work_row[c] = sparse(m + 2, c);
    }
    lp::detail::SparseExchange<float> exchange;
    exchange.track_rows(sparse.data.data(), sparse.row_capacity, m, n);
    std::mt19937 gen(seed);
    for (int step = 0; step < 60; ++step) {
      const auto ip = static_cast<std::int32_t>(1 + gen() % m);
      std::int32_t kp = 0;
      for (int tries = 0; tries < 50 && kp == 0; ++tries) {
        const auto k = static_cast<std::int32_t>(1 + gen() % n);
        if (std::fabs(plain(ip + 1, k + 1)) > 1e-3f) kp = k;
      }
      if (kp == 0) continue;
      if (step == 30) {
        // Another non-zero of the pivot row (a new non-zero would have to
        // come through an exchange to be in the row's pattern).
        for (std::int32_t c = 1; c <= n + 1; ++c) {
          if (c != kp + 1 && plain(ip + 1, c) != 0) {
            sparse(ip + 1, c) = plain(ip + 1, c) = std::numeric_limits<float>::infinity();
            break;
          }
        }
      }
      // Phase one's range (work row included) and phase two's.
      const bool work_takes_part = step % 2 == 0;
      const std::int32_t last_row = work_takes_part ? m + 1 : m;
      if (with_row_copies) {
        // The pivot column's entries of the copied rows must be current.
        sparse(1, kp + 1) = first_row[kp + 1];
        if (work_takes_part) sparse(m + 2, kp + 1) = work_row[kp + 1];
        exchange.exchange(sparse.data.data(), sparse.row_capacity, last_row, n, ip, kp, first_row.data(),
                          work_takes_part ? work_row.data() : nullptr);
      } else {
        exchange.exchange(sparse.data.data(), sparse.row_capacity, last_row, n, ip, kp);
      }
      lp::detail::dense_exchange(plain.data.data(), plain.row_capacity, last_row, n, ip, kp);
      Tableau<float> seen = sparse;
      if (with_row_copies) {
        for (std::int32_t c = 1; c <= n + 1; ++c) {
          seen(1, c) = first_row[c];
          seen(m + 2, c) = work_row[c];
        }
      }
      const std::string where =
          "seed " + std::to_string(seed) + ", step " + std::to_string(step) + (with_row_copies ? ", row copies" : "");
      ASSERT_TRUE(same_up_to_zero_sign(seen.data, plain.data)) << where;
      ASSERT_TRUE(patterns_cover(exchange, sparse, m, n)) << where;
    }
  }
}

TEST(SparseMethod, TrackedExchangesStayEqualToPlainExchanges) {
  run_tracked_exchanges(false);
  run_tracked_exchanges(true);
}

// ------------------------------------------------- shapes of tableau

// The exchange takes one pass over the columns when they lie close together
// and reads the pivot row first when they lie far apart (tall tableaus); a
// dense pivot column gives one run of rows, a sparse one many. Each shape
// runs a sequence of tracked exchanges at random pivots against plain ones,
// with the objective and work rows in copies as simplx holds them, and with
// an infinity and a NaN put into the pivot row on two of the steps. Rows
// past row m + 2 (padding, as the per-gene solves lay their tableaus out)
// hold a marker that no exchange may touch.
struct ExchangeShape {
  const char* name;
  std::int32_t m;
  std::int32_t n;
  std::int32_t padding;      // rows of storage past row m + 2
  std::uint32_t zero_share;  // out of 16, the share of zero entries
};

template <typename Real>
void run_exchanges_on(const ExchangeShape& shape, std::uint32_t seed) {
  std::mt19937 gen(seed);
  const std::int32_t m = shape.m;
  const std::int32_t n = shape.n;
  Tableau<Real> plain(m + 2 + shape.padding, n + 1, Real(12345));
  for (std::int32_t c = 1; c <= n + 1; ++c) {
    for (std::int32_t r = 1; r <= m + 2; ++r) {
      const Real x = static_cast<Real>(static_cast<std::int32_t>(gen() % 2001) - 1000) / Real(250);
      plain(r, c) = gen() % 16 < shape.zero_share ? Real(0) : x;
    }
  }
  Tableau<Real> sparse = plain;
  std::vector<Real> first_row(static_cast<std::size_t>(n) + 2);
  std::vector<Real> work_row(static_cast<std::size_t>(n) + 2);
  for (std::int32_t c = 1; c <= n + 1; ++c) {
    first_row[c] = sparse(1, c);
    work_row[c] = sparse(m + 2, c);
  }
  lp::detail::SparseExchange<Real> exchange;
  exchange.track_rows(sparse.data.data(), sparse.row_capacity, m, n);
  for (int step = 0; step < 24; ++step) {
    std::int32_t ip = 0;
    std::int32_t kp = 0;
    for (int tries = 0; tries < 200 && kp == 0; ++tries) {
      ip = static_cast<std::int32_t>(1 + gen() % m);
      const auto k = static_cast<std::int32_t>(1 + gen() % n);
      if (std::fabs(plain(ip + 1, k + 1)) >= Real(0.5)) kp = k;
    }
    if (kp == 0) continue;
    if (step == 10 || step == 17) {
      const Real odd = step == 10 ? std::numeric_limits<Real>::infinity() : std::numeric_limits<Real>::quiet_NaN();
      for (std::int32_t c = n + 1; c >= 1; --c) {
        if (c != kp + 1 && plain(ip + 1, c) != 0) {
          sparse(ip + 1, c) = plain(ip + 1, c) = odd;
          break;
        }
      }
    }
    const bool work_takes_part = step % 3 != 2;
    const std::int32_t last_row = work_takes_part ? m + 1 : m;
    sparse(1, kp + 1) = first_row[kp + 1];
    if (work_takes_part) sparse(m + 2, kp + 1) = work_row[kp + 1];
    exchange.exchange(sparse.data.data(), sparse.row_capacity, last_row, n, ip, kp, first_row.data(),
                      work_takes_part ? work_row.data() : nullptr);
    lp::detail::dense_exchange(plain.data.data(), plain.row_capacity, last_row, n, ip, kp);
    Tableau<Real> seen = sparse;
    for (std::int32_t c = 1; c <= n + 1; ++c) {
      seen(1, c) = first_row[c];
      seen(m + 2, c) = work_row[c];
    }
    const std::string where = std::string(shape.name) + ", seed " + std::to_string(seed) + ", step " +
                              std::to_string(step) + (sizeof(Real) == 4 ? ", float" : ", double");
    ASSERT_TRUE(same_up_to_zero_sign(seen.data, plain.data)) << where;
    ASSERT_TRUE(patterns_cover(exchange, sparse, m, n)) << where;
  }
}

TEST(SparseMethod, ExchangesOfEveryShapeMatchPlainExchanges) {
  // clang-format off
  const ExchangeShape shapes[] = {
      {"a gene's tableau, dense", 49, 298, 0, 1},
      {"a gene's tableau, padded columns", 49, 298, 5, 2},
      {"sparse columns, many runs", 60, 40, 3, 12},
      {"tall: columns far apart", 1100, 20, 0, 3},
      {"tall and sparse", 1100, 20, 2, 13},
  };
  // clang-format on
  for (const ExchangeShape& shape : shapes) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      run_exchanges_on<float>(shape, seed);
      run_exchanges_on<double>(shape, seed);
    }
  }
}

}  // namespace
