// L1: least-absolute-deviation solution by the two-stage modified simplex
// method; see l1.hpp for the contract.
#include "quarn/carried/numlib/l1.hpp"

#include "quarn/carried/numlib/l1_ratio_test.hpp"
#include "quarn/carried/numlib/l1_tableau.hpp"

namespace quarn {
namespace {

using l1_detail::L1Tableau;
using l1_detail::RatioOutcome;

// The routine's working state, reset on every call.
struct L1State {
  std::int32_t c0 = 1;  // first column in play; 1..c0 - 1 are set aside
  std::int32_t r0 = 1;  // first row not holding an unknown
  std::int32_t np = 0;  // pivots performed
};

enum class StepResult { carry_on, optimal, stopped_early };

// Labels every column and row, copies b into the value column with every row
// oriented so its value is >= 0, and forms the initial marginal costs.
void initialise(const L1Tableau& t, const double* b, double* x, double* e) {
  for (std::int32_t j = 1; j <= t.n; ++j) {
    t.column_label(j) = j;
    x[j - 1] = 0.0;
  }
  for (std::int32_t i = 1; i <= t.m; ++i) {
    t.row_label(i) = t.n + i;
    t.value(i) = b[i - 1];
    if (b[i - 1] < 0.0) t.negate_row(i, 1, t.C);
    e[i - 1] = 0.0;
  }
  for (std::int32_t j = 1; j <= t.n + 1; ++j) {
    double sum = 0.0;
    for (std::int32_t i = 1; i <= t.m; ++i) sum += t.at(i, j);
    t.cost(j) = sum;
  }
}

// Column c0..n still standing for an unknown with the largest |cost|, the
// lowest column number on ties.
std::int32_t stage1_entering_column(const L1Tableau& t, const L1State& s) {
  double largest = -1.0;
  std::int32_t q = 0;
  for (std::int32_t j = s.c0; j <= t.n; ++j) {
    if (!t.column_holds_unknown(j)) continue;
    const double cost = t.cost(j);
    const double magnitude = cost < 0.0 ? -cost : cost;
    if (magnitude > largest) {
      largest = magnitude;
      q = j;
    }
  }
  return q;
}

// One stage-1 step: brings one unknown into the basis, or sets its column
// aside as linearly dependent on those already solved.
StepResult stage1_step(const L1Tableau& t, L1State& s, double tol, double* ratios, std::int32_t* rows) {
  const std::int32_t q = stage1_entering_column(t, s);
  if (t.cost(q) < 0.0) t.negate_column(q);

  const auto choice = l1_detail::choose_pivot_row(t, s.c0, s.r0, q, tol, ratios, rows);
  switch (choice.outcome) {
    case RatioOutcome::ratio_too_large:
      return StepResult::stopped_early;
    case RatioOutcome::no_row:
      t.exchange_columns(s.c0, q);
      ++s.c0;
      return StepResult::carry_on;
    case RatioOutcome::pivot_row:
      l1_detail::pivot(t, s.c0, choice.row, q);
      ++s.np;
      ++s.r0;
      // Keeps rows 1..r0 - 1 holding the unknowns in the order they entered.
      t.exchange_rows(choice.row, s.np, s.c0, t.C);
      return StepResult::carry_on;
  }
  return StepResult::carry_on;
}

// Score of a column for stage 2: how much the objective falls per unit when
// the column's residual leaves zero in its better direction. A cost strictly
// between -2 and 0 gains nothing either way.
bool stage2_score(double cost, double& score) {
  if (cost >= 0.0) {
    score = cost;
    return true;
  }
  if (cost <= -2.0) {
    score = -cost - 2.0;
    return true;
  }
  return false;
}

// One stage-2 step: finds the column that lowers the objective most and
// pivots it in, or reports that none lowers it by more than tol.
StepResult stage2_step(const L1Tableau& t, L1State& s, double tol, double* ratios, std::int32_t* rows) {
  double largest = -1.0e38;
  std::int32_t q = 0;
  for (std::int32_t j = s.c0; j <= t.n; ++j) {
    double score = 0.0;
    if (stage2_score(t.cost(j), score) && score > largest) {
      largest = score;
      q = j;
    }
  }
  if (largest <= tol) return StepResult::optimal;

  if (t.cost(q) <= 0.0) {
    t.negate_column(q);
    t.cost(q) = t.cost(q) - 2.0;
  }

  const auto choice = l1_detail::choose_pivot_row(t, s.c0, s.r0, q, tol, ratios, rows);
  if (choice.outcome != RatioOutcome::pivot_row) return StepResult::stopped_early;
  l1_detail::pivot(t, s.c0, choice.row, q);
  ++s.np;
  return StepResult::carry_on;
}

// Orients every row that holds an unknown so that its value is >= 0.
void orient_unknown_rows(const L1Tableau& t, const L1State& s) {
  for (std::int32_t i = 1; i < s.r0; ++i) {
    if (t.value(i) < 0.0) t.negate_row(i, s.c0, t.C);
  }
}

// 1 when the optimum is unique: no column was set aside and no marginal cost
// lies within tol of 0 or of +-2 (either would let a residual leave zero at no
// cost); else 0.
double uniqueness_code(const L1Tableau& t, const L1State& s, double tol) {
  if (s.c0 != 1) return 0.0;
  for (std::int32_t j = 1; j <= t.n; ++j) {
    const double cost = t.cost(j);
    const double magnitude = cost < 0.0 ? -cost : cost;
    if (!(tol < magnitude && 2.0 - magnitude > tol)) return 0.0;
  }
  return 1.0;
}

// Reads x and e off the basis and writes the pivot count, the rank and the
// sum of the basic residual values.
void write_results(const L1Tableau& t, const L1State& s, double* x, double* e) {
  for (std::int32_t i = 1; i <= t.m; ++i) {
    auto label = static_cast<std::int32_t>(t.row_label(i));
    double v = t.value(i);
    if (label <= 0) {
      label = -label;
      v = -v;
    }
    if (i < s.r0) {
      x[label - 1] = v;
    } else {
      e[label - t.n - 1] = v;
    }
  }
  t.at(t.R, t.C) = s.np;
  t.at(t.m + 1, t.C) = t.n + 1 - s.c0;
  double sum = 0.0;
  for (std::int32_t i = s.r0; i <= t.m; ++i) sum += t.value(i);
  t.at(t.m + 1, t.n + 1) = sum;
}

}  // namespace

void L1(std::int32_t m, std::int32_t n, std::int32_t R, std::int32_t C, double* T, double* b, float tol, double* x,
        double* e, std::int32_t* w) {
  const L1Tableau t{T, m, n, R, C};
  const double tolerance = static_cast<double>(tol);
  double* const exit_code = &t.at(R, n + 1);

  initialise(t, b, x, e);
  L1State s;

  StepResult result = StepResult::carry_on;
  do {
    result = stage1_step(t, s, tolerance, b, w);
  } while (result == StepResult::carry_on && s.np + s.c0 != n + 1);

  while (result == StepResult::carry_on) result = stage2_step(t, s, tolerance, b, w);

  if (result == StepResult::stopped_early) {
    *exit_code = 2.0;
  } else {
    orient_unknown_rows(t, s);
    *exit_code = uniqueness_code(t, s, tolerance);
  }
  write_results(t, s, x, e);
}

}  // namespace quarn
