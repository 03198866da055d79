#include "model/lambda_max_by_fits.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace model {

namespace {

// Newton's steps and divisions at most; each one is a warm fit.
constexpr int kMostFits = 60;
// A step this small relative to the weight, or a minimum this close to the
// free fit's relative to it, ends the search.
constexpr double kSmallestStep = 1e-12;

double dual_bound(const std::vector<ProgramColumn>& columns, const std::vector<double>& duals) {
  double bound = 0;
  std::vector<double> buffer;
  for (const ProgramColumn& column : columns) {
    if (column.penalty == 0) continue;
    const double* values = dense_values(column, duals.size(), buffer);
    double sum = 0;
    for (std::size_t r = 0; r < duals.size(); ++r) sum += duals[r] * values[r] * column.scale;
    bound = std::max(bound, std::fabs(sum) / column.penalty);
  }
  return bound;
}

// sum_k f_k |b_k| over the penalised columns.
double penalty_slope(const std::vector<ProgramColumn>& factors, const std::vector<double>& coefficients) {
  double slope = 0;
  for (std::size_t j = 0; j < factors.size(); ++j) slope += factors[j].penalty * std::fabs(coefficients[j]);
  return slope;
}

}  // namespace

FitsBreakpoint lambda_max_by_fits(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                                  const std::vector<double>& free_duals, double free_minimum,
                                  ProgramWorkspace& workspace) {
  FitsBreakpoint found;
  const double upper = dual_bound(columns, free_duals);
  if (upper == 0) return found;
  std::vector<ProgramColumn> weighted = columns;
  ProgramSolution solution;
  double lambda = 0;
  for (int fit = 0; fit < kMostFits; ++fit) {
    for (std::size_t j = 0; j < columns.size(); ++j) weighted[j].penalty = columns[j].penalty * lambda;
    if (fit == 0) {
      solve_l1_program(response, weighted, workspace, solution);
    } else {
      resolve_l1_program(response, weighted, workspace, solution);
    }
    if (solution.outcome != SolveOutcome::optimal) {
      found.outcome = solution.outcome;
      found.value = NAN;
      return found;
    }
    // No penalised coefficient, or the free fit's minimum reached: the weight
    // is lambda_max.
    found.value = lambda;
    const double slope = penalty_slope(columns, solution.coefficients);
    const double short_of = free_minimum - solution.objective;
    if (slope == 0 || short_of <= kSmallestStep * free_minimum) return found;
    const double step = short_of / slope;
    if (step <= kSmallestStep * lambda) return found;
    lambda = std::min(lambda + step, upper);
  }
  // Newton's steps that do not settle, given up: the weight reached is a
  // lower bound only.
  found.outcome = SolveOutcome::stalled;
  found.value = NAN;
  return found;
}

}  // namespace model
