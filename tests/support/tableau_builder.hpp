// Test helpers for the simplex routines: a column-by-column tableau with
// one-based access, a linear program in natural form turned into that
// tableau, and a run of lp::simplx (or of the plain reference) on it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "lp/simplex.hpp"
#include "support/reference_simplex.hpp"

namespace simplex_testing {

template <typename Real>
struct Tableau {
  Tableau(std::int32_t rows, std::int32_t cols, Real fill = 0)
      : row_capacity(rows), col_capacity(cols), data(static_cast<std::size_t>(rows) * cols, fill) {}

  Real& operator()(std::int32_t r, std::int32_t c) {
    return data[static_cast<std::size_t>(c - 1) * row_capacity + (r - 1)];
  }
  Real operator()(std::int32_t r, std::int32_t c) const {
    return data[static_cast<std::size_t>(c - 1) * row_capacity + (r - 1)];
  }

  // The solver's view of this storage for a program of m rows and n
  // variables.
  lp::Tableau<Real> view(std::int32_t m, std::int32_t n) { return {data.data(), m, n, row_capacity, col_capacity}; }

  std::int32_t row_capacity;
  std::int32_t col_capacity;
  std::vector<Real> data;
};

// Bitwise equality of two arrays, so that signed zeros and rounding count.
template <typename Real>
bool same_bits(const std::vector<Real>& a, const std::vector<Real>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Real)) == 0;
}

// Equality of two arrays entry by entry up to the sign of zeros and the
// payload of NaNs, which no reader of a solver result can tell apart; every
// other entry must match to the bit. The message names the first entry that
// differs (as a zero-based index) and both values.
template <typename Real>
testing::AssertionResult same_up_to_zero_sign(const std::vector<Real>& a, const std::vector<Real>& b) {
  if (a.size() != b.size()) return testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
  for (std::size_t i = 0; i < a.size(); ++i) {
    const bool same = std::memcmp(&a[i], &b[i], sizeof(Real)) == 0 || (a[i] == 0 && b[i] == 0) ||
                      (std::isnan(a[i]) && std::isnan(b[i]));
    if (!same) {
      return testing::AssertionFailure() << "entry " << i << ": " << testing::PrintToString(a[i]) << " and "
                                         << testing::PrintToString(b[i]);
    }
  }
  return testing::AssertionSuccess();
}

enum class Sense { le, ge, eq };

struct Constraint {
  Sense sense;
  std::vector<double> coefficients;  // one per variable
  double rhs;
};

// maximise objective . x subject to the constraints, x >= 0. The constraints
// must come in the routine's order of row kinds: every le, then every ge,
// then every eq.
struct LinearProgram {
  std::vector<double> objective;
  std::vector<Constraint> constraints;
  double constant = 0;  // T(1, 1) on entry

  std::int32_t var_count() const { return static_cast<std::int32_t>(objective.size()); }
  std::int32_t row_count() const { return static_cast<std::int32_t>(constraints.size()); }
  std::int32_t count(Sense sense) const {
    std::int32_t k = 0;
    for (const Constraint& c : constraints) k += c.sense == sense;
    return k;
  }
  lp::RowKinds kinds() const { return {count(Sense::le), count(Sense::ge), count(Sense::eq)}; }

  // The input tableau: objective in row 1, constraint i in row i + 1 with its
  // coefficients negated; spare rows and columns beyond the used ones are
  // filled with `spare` so that a test can see they stay untouched.
  template <typename Real>
  Tableau<Real> tableau(std::int32_t spare_rows = 0, std::int32_t spare_cols = 0, Real spare = 0) const {
    Tableau<Real> t(row_count() + 2 + spare_rows, var_count() + 1 + spare_cols, spare);
    t(1, 1) = static_cast<Real>(constant);
    for (std::int32_t k = 1; k <= var_count(); ++k) t(1, k + 1) = static_cast<Real>(objective[k - 1]);
    for (std::int32_t i = 1; i <= row_count(); ++i) {
      const Constraint& c = constraints[i - 1];
      t(i + 1, 1) = static_cast<Real>(c.rhs);
      for (std::int32_t k = 1; k <= var_count(); ++k) t(i + 1, k + 1) = static_cast<Real>(-c.coefficients[k - 1]);
    }
    return t;
  }
};

template <typename Real>
struct SolveResult {
  std::int32_t outcome = 99;
  lp::InputReport input;
  std::vector<std::int32_t> nonbasic;
  std::vector<std::int32_t> basic;
  Tableau<Real> tableau{1, 1};

  // Value of variable k (1..n) at the solution: the constant of its row when
  // basic, else 0.
  double value(std::int32_t k) const {
    for (std::size_t i = 0; i < basic.size(); ++i)
      if (basic[i] == k) return tableau(static_cast<std::int32_t>(i) + 2, 1);
    return 0;
  }
};

// Which form of the method solves: lp::simplx, or the plain reference
// (support/reference_simplex.hpp).
enum class Method { simplx, reference };

// Solves `tableau` as given, with the row-kind counts of `program`.
template <typename Real>
SolveResult<Real> solve(const LinearProgram& program, Tableau<Real> tableau,
                        const lp::SimplexOptions<Real>& options = {}, Method method = Method::simplx) {
  SolveResult<Real> result;
  result.nonbasic.assign(static_cast<std::size_t>(program.var_count()), -7);
  result.basic.assign(static_cast<std::size_t>(program.row_count()), -7);
  const auto run = method == Method::simplx ? &lp::simplx<Real> : &reference_simplx<Real>;
  lp::SimplexResult solved = run(tableau.view(program.row_count(), program.var_count()), program.kinds(),
                                 lp::Basis{result.nonbasic.data(), result.basic.data()}, options);
  result.outcome = solved.outcome;
  result.input = std::move(solved.input);
  result.tableau = std::move(tableau);
  return result;
}

template <typename Real = float>
SolveResult<Real> solve(const LinearProgram& program, const lp::SimplexOptions<Real>& options = {}) {
  return solve<Real>(program, program.tableau<Real>(), options);
}

}  // namespace simplex_testing
