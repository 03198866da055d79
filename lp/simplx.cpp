// The two-phase tableau simplex on the caller's whole tableau: the checks of
// the call (check_input), and the run (detail/two_phase_run.hpp) on the
// whole-tableau storage (detail/whole_tableau.hpp).
#include <cstdint>

#include "lp/detail/two_phase_run.hpp"
#include "lp/detail/whole_tableau.hpp"
#include "lp/simplex.hpp"

namespace lp {

namespace {

template <typename Real>
detail::WholeTableau<Real> whole_storage(const Tableau<Real>& tableau) {
  return detail::WholeTableau<Real>(tableau.data, tableau.rows, tableau.vars, tableau.row_capacity,
                                    tableau.col_capacity);
}

}  // namespace

template <typename Real>
SimplexResult simplx(const Tableau<Real>& tableau, RowKinds kinds, Basis basis, const SimplexOptions<Real>& options) {
  SimplexResult result;
  result.input = check_input(tableau, kinds, basis);
  if (result.input.refused()) return result;
  detail::WholeTableau<Real> storage = whole_storage(tableau);
  detail::TwoPhaseRun<Real, detail::WholeTableau<Real>> run(storage, tableau.rows, tableau.vars, kinds, basis, options);
  result.outcome = run.solve();
  return result;
}

template <typename Real>
SimplexResult simplx_phase_two(const Tableau<Real>& tableau, Basis basis, const SimplexOptions<Real>& options) {
  SimplexResult result;
  const RowKinds kinds{tableau.rows, 0, 0};
  result.input = check_input(tableau, kinds, basis);
  // A basis whose right-hand sides are not all >= 0 is not feasible.
  if (result.input.refused() || !result.input.negative_rhs_rows.empty()) return result;
  detail::WholeTableau<Real> storage = whole_storage(tableau);
  detail::TwoPhaseRun<Real, detail::WholeTableau<Real>> run(storage, tableau.rows, tableau.vars, kinds, basis, options);
  result.outcome = run.solve_from_basis();
  return result;
}

template SimplexResult simplx<float>(const Tableau<float>&, RowKinds, Basis, const SimplexOptions<float>&);
template SimplexResult simplx<double>(const Tableau<double>&, RowKinds, Basis, const SimplexOptions<double>&);

template SimplexResult simplx_phase_two<double>(const Tableau<double>&, Basis, const SimplexOptions<double>&);

}  // namespace lp
