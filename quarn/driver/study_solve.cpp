#include "quarn/driver/study_solve.hpp"

#include <algorithm>
#include <cmath>

#include "quarn/driver/lp_assembly.hpp"
#include "quarn/driver/solution.hpp"

namespace quarn {

template <typename Real>
bool solve_study(const Study& study, const SimplexOptions<Real>& options, Tableau<Real>& workspace,
                 SolveResult& result) {
  const std::int32_t m = study.constraint_count;
  const std::int32_t n = study.variable_count;
  if (!create_tableau(m, n, workspace)) return false;
  assemble_tableau(study, workspace);
  std::vector<std::int32_t> nonbasic(static_cast<std::size_t>(n));
  std::vector<std::int32_t> basic(static_cast<std::size_t>(m));
  std::int32_t outcome = 0;
  simplx(workspace.entries.data(), m, n, workspace.row_capacity, workspace.col_capacity, 0, 0, m, outcome,
         nonbasic.data(), basic.data(), options);
  const std::vector<Real> values = variable_values(workspace, basic, n);
  result.outcome = outcome;
  result.optimum = static_cast<float>(workspace.at(1, 1));
  result.network = network_of(study, values);
  result.optimal = outcome == 0 && satisfies_equalities(study, values);
  return true;
}

bool program_is_bounded(const Study& study) {
  return study.penalty_weight >= 0 || study.gene_count == 0 || study.tf_count == 0;
}

SimplexOptions<double> resolve_options(const Study& study) {
  SimplexOptions<double> options;
  options.optimality_tolerance = 1e-9 * std::max(1.0, std::fabs(study.penalty_weight));
  options.print_var_count = false;
  return options;
}

std::string tableau_size_text(const Study& study, std::uint64_t bytes, const char* entry_kind) {
  return "the tableau for M = " + std::to_string(study.constraint_count) +
         " constraints and N = " + std::to_string(study.variable_count) + " variables needs " + std::to_string(bytes) +
         " bytes ((M + 2) x (N + 1) " + entry_kind + " numbers)";
}

template <>
const char* entry_kind<float>() {
  return "single-precision";
}
template <>
const char* entry_kind<double>() {
  return "double-precision";
}

template bool solve_study(const Study&, const SimplexOptions<float>&, Tableau<float>&, SolveResult&);
template bool solve_study(const Study&, const SimplexOptions<double>&, Tableau<double>&, SolveResult&);

}  // namespace quarn
