/*
 * Solves a program by handing it to the dual simplex held in the workspace and turning the result
 * into a ProgramSolution. The three entry points differ only in where the simplex starts: with no
 * basis given, from a caller's basis, or from the one its last solve left. Each rewrites the
 * columns into the workspace, solves, then passes through one shared step that rebuilds residuals
 * and minimum from the coefficients. A resolve therefore needs an earlier dual solve in the same
 * workspace.
 */
#include "model/l1_dual_program.hpp"

#include <algorithm>
#include <cmath>

#include "lp/simplex.hpp"

namespace model {

namespace {

// The minimum y's of the dual and the one recomputed from the coefficients
// agree to this, relative to the larger of the two and the response's size.
constexpr double kObjectiveAgreement = 1e-7;

void to_dual_columns(const std::vector<ProgramColumn>& columns, std::vector<lp::L1Column>& dual) {
  dual.resize(columns.size());
  for (std::size_t j = 0; j < columns.size(); ++j) {
    const ProgramColumn& column = columns[j];
    dual[j] = {column.values, column.scale, column.penalty, column.rows, column.nonzeros};
  }
}

// Reads dual.residuals as they stand, so it checks the coefficients only after
// recompute_residuals. Penalty 2, coefficient -3 and residuals 1 and -4 give 6 + 5 = 11.
double penalised_fit(const std::vector<ProgramColumn>& columns, const lp::L1DualSolution& dual) {
  double total = 0;
  for (std::size_t j = 0; j < columns.size(); ++j) total += columns[j].penalty * std::fabs(dual.coefficients[j]);
  for (double residual : dual.residuals) total += std::fabs(residual);
  return total;
}

// The residuals recomputed from the coefficients, in place of the dual's.
void recompute_residuals(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                         lp::L1DualSolution& dual) {
  dual.residuals = response;
  for (std::size_t j = 0; j < columns.size(); ++j) {
    // The stored values are unscaled, so the scale goes into the coefficient once instead of into
    // every entry.
    const double b = dual.coefficients[j] * columns[j].scale;
    if (b == 0) continue;
    const double* x = columns[j].values;
    if (columns[j].rows) {
      // A compressed column lists its nonzeros with their rows; the rows it omits keep their
      // residual.
      for (std::size_t e = 0; e < columns[j].nonzeros; ++e) dual.residuals[columns[j].rows[e]] -= x[e] * b;
      continue;
    }
    for (std::size_t r = 0; r < response.size(); ++r) dual.residuals[r] -= x[r] * b;
  }
}

void fill_solution(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                   lp::L1DualSolution& dual, ProgramSolution& solution) {
  const bool optimal = dual.outcome == lp::L1DualOutcome::optimal;
  // Every outcome but optimal is reported as stalled.
  solution.simplex_outcome = optimal ? 0 : lp::kOutcomeStalled;
  solution.outcome = optimal ? SolveOutcome::optimal : SolveOutcome::stalled;
  solution.coefficients = dual.coefficients;
  solution.zero_residual = dual.on_fit;
  solution.duals = dual.signs;
  recompute_residuals(response, columns, dual);
  const double again = penalised_fit(columns, dual);
  double size = 0;
  for (double y : response) size = std::max(size, std::fabs(y));
  // Written as a negated <= so that a NaN on either side counts as disagreement. The response's
  // size keeps the allowance from vanishing on a near-perfect fit: again 1e-15 and size 1.5 allow
  // 1.5e-7.
  if (optimal && !(std::fabs(again - dual.objective) <= kObjectiveAgreement * std::max({again, size})))
    solution.outcome = SolveOutcome::inexact;
  // Set for stalled and inexact solves too, so check the outcome before reading it as a minimum.
  solution.objective = again;
}

}  // namespace

void solve_l1_program_dual(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                           ProgramWorkspace& space, ProgramSolution& solution) {
  to_dual_columns(columns, space.dual_columns);
  space.dual.solve(response, space.dual_columns, space.dual_solution);
  fill_solution(response, columns, space.dual_solution, solution);
}

void solve_l1_program_dual_from(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                                const lp::L1DualBasis& start, ProgramWorkspace& space, ProgramSolution& solution) {
  to_dual_columns(columns, space.dual_columns);
  space.dual.solve_from(response, space.dual_columns, start, space.dual_solution);
  fill_solution(response, columns, space.dual_solution, solution);
}

void resolve_l1_program_dual(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                             ProgramWorkspace& space, ProgramSolution& solution) {
  // Converted afresh because the penalties have changed since the last solve.
  to_dual_columns(columns, space.dual_columns);
  space.dual.resolve(response, space.dual_columns, space.dual_solution);
  fill_solution(response, columns, space.dual_solution, solution);
}

}  // namespace model
