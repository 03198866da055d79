#include "model/l1_path.hpp"

#include <cmath>

#include "model/lambda_max.hpp"
#include "model/working_set.hpp"

namespace model {

bool PathSolution::all_optimal() const {
  if (lambda_max_outcome != SolveOutcome::optimal) return false;
  for (const PathPoint& point : points)
    if (point.outcome != SolveOutcome::optimal) return false;
  return true;
}

std::vector<double> path_ratios(std::size_t weights, double min_ratio) {
  std::vector<double> ratios(weights, 1.0);
  for (std::size_t k = 1; k < weights; ++k)
    ratios[k] = std::pow(min_ratio, static_cast<double>(k) / static_cast<double>(weights - 1));
  return ratios;
}

void solve_path(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                const std::vector<double>& ratios, bool warm, ProgramWorkspace& workspace, PathSolution& path) {
  const LambdaMax limit = lambda_max(response, columns, workspace);
  path.lambda_max = limit.value;
  path.lambda_max_outcome = limit.outcome;
  path.points.resize(ratios.size());
  const ProgramSolution& free_fit = limit.free_fit;
  if (limit.outcome != SolveOutcome::optimal) {
    for (std::size_t k = 0; k < ratios.size(); ++k) {
      path.points[k] = {ratios[k], NAN, std::vector<double>(columns.size(), 0.0), NAN, limit.outcome,
                        free_fit.simplex_outcome};
    }
    return;
  }

  // The response less the free fit, which is added back to every solution.
  std::vector<double> shifted = response;
  const std::vector<double>& start = free_fit.coefficients;
  for (std::size_t j = 0; j < columns.size(); ++j) {
    if (start[j] == 0) continue;
    for (std::size_t r = 0; r < shifted.size(); ++r) shifted[r] -= columns[j].values[r] * columns[j].scale * start[j];
  }
  std::vector<ProgramColumn> weighted = columns;
  ProgramSolution solution;
  bool primed = false;  // the workspace holds the tableau of the last weight
  for (std::size_t k = 0; k < ratios.size(); ++k) {
    PathPoint& point = path.points[k];
    point.ratio = ratios[k];
    point.lambda = ratios[k] * limit.value;
    if (point.lambda >= limit.value) {
      point.coefficients = free_fit.coefficients;
      point.objective = free_fit.objective;
      point.outcome = free_fit.outcome;
      point.simplex_outcome = free_fit.simplex_outcome;
      continue;
    }
    for (std::size_t j = 0; j < columns.size(); ++j) weighted[j].penalty = columns[j].penalty * point.lambda;
    if (!warm) {
      solve_on_working_set(shifted, weighted, limit.residual_sign, workspace, solution);
    } else {
      if (primed) resolve_l1_program(shifted, weighted, workspace, solution);
      if (!primed || solution.outcome != SolveOutcome::optimal) solve_l1_program(shifted, weighted, workspace, solution);
      primed = true;
    }
    point.coefficients = solution.coefficients;
    for (std::size_t j = 0; j < start.size(); ++j) point.coefficients[j] += start[j];
    point.objective = solution.objective;
    point.outcome = solution.outcome;
    point.simplex_outcome = solution.simplex_outcome;
  }
}

}  // namespace model
