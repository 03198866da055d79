// The two-phase tableau simplex on the caller's whole tableau: the start of
// the call (detail/simplx_call.hpp), and the run (detail/two_phase_run.hpp)
// on the whole-tableau storage (detail/whole_tableau.hpp).
#include <cstdint>

#include "lp/detail/simplx_call.hpp"
#include "lp/detail/two_phase_run.hpp"
#include "lp/detail/whole_tableau.hpp"
#include "lp/simplex.hpp"

namespace quarn {

template <typename Real>
void simplx(Real* tableau, std::int32_t row_count, std::int32_t var_count, std::int32_t row_capacity,
            std::int32_t col_capacity, std::int32_t le_count, std::int32_t ge_count, std::int32_t eq_count,
            std::int32_t& outcome, std::int32_t* nonbasic, std::int32_t* basic, const SimplexOptions<Real>& options) {
  if (!detail::begin_simplx_call(tableau, row_count, var_count, row_capacity, col_capacity, le_count, ge_count,
                                 eq_count, nonbasic, basic, options.print_var_count)) {
    outcome = -1;
    return;
  }
  detail::WholeTableau<Real> storage(tableau, row_count, var_count, row_capacity, col_capacity);
  detail::TwoPhaseRun<Real, detail::WholeTableau<Real>> run(storage, row_count, var_count, le_count, ge_count,
                                                            eq_count, nonbasic, basic, options);
  outcome = run.solve();
}

template <typename Real>
void simplx_phase_two(Real* tableau, std::int32_t row_count, std::int32_t var_count, std::int32_t row_capacity,
                      std::int32_t col_capacity, std::int32_t& outcome, std::int32_t* nonbasic, std::int32_t* basic,
                      const SimplexOptions<Real>& options) {
  if (!detail::begin_simplx_call(tableau, row_count, var_count, row_capacity, col_capacity, row_count, 0, 0,
                                 nonbasic, basic, options.print_var_count)) {
    outcome = -1;
    return;
  }
  detail::WholeTableau<Real> storage(tableau, row_count, var_count, row_capacity, col_capacity);
  detail::TwoPhaseRun<Real, detail::WholeTableau<Real>> run(storage, row_count, var_count, row_count, 0, 0, nonbasic,
                                                            basic, options);
  outcome = run.solve_from_basis();
}

template void simplx<float>(float*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                            std::int32_t, std::int32_t, std::int32_t&, std::int32_t*, std::int32_t*,
                            const SimplexOptions<float>&);
template void simplx<double>(double*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                             std::int32_t, std::int32_t, std::int32_t&, std::int32_t*, std::int32_t*,
                             const SimplexOptions<double>&);

template void simplx_phase_two<double>(double*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                       std::int32_t&, std::int32_t*, std::int32_t*, const SimplexOptions<double>&);

}  // namespace quarn
