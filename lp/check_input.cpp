// The checks at the start of a simplx call (detail/input_check.hpp) on the
// caller's whole tableau.
#include <cstdint>

#include "lp/detail/input_check.hpp"
#include "lp/detail/tableau_ref.hpp"
#include "lp/simplex.hpp"

namespace lp {

template <typename Real>
InputReport check_input(const Tableau<Real>& tableau, RowKinds kinds, Basis basis) {
  InputReport report;
  report.refusal =
      detail::refusal_reason(tableau.data, tableau.rows, tableau.vars, tableau.row_capacity, tableau.col_capacity,
                             kinds.le, kinds.ge, kinds.eq, basis.nonbasic, basis.basic);
  // The steps below read entries through data and row_capacity, so refused input must leave here;
  // its other report fields keep their initial values.
  if (report.refused()) return report;
  // Widening the first operand makes the whole sum 64-bit: le = 2147483647 with ge = 1 would
  // overflow std::int32_t.
  report.counts_mismatch = static_cast<std::int64_t>(kinds.le) + kinds.ge + kinds.eq != tableau.rows;
  const detail::TableauRef<const Real> t(tableau.data, tableau.row_capacity);
  // Row 1 is the objective row, so constraint i has its constant in row i + 1.
  report.negative_rhs_rows = detail::negative_rhs_rows(tableau.rows, [&t](std::int32_t i) { return t(i + 1, 1); });
  return report;
}

template InputReport check_input<float>(const Tableau<float>&, RowKinds, Basis);
template InputReport check_input<double>(const Tableau<double>&, RowKinds, Basis);

}  // namespace lp
