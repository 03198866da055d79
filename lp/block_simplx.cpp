// The two-phase simplex on a tableau held in independent blocks: the checks
// of the call and the run (detail/two_phase_run.hpp) on the block storage
// (detail/block_tableau.hpp).
#include <cstdint>
#include <vector>

#include "lp/block_simplex.hpp"
#include "lp/detail/block_tableau.hpp"
#include "lp/detail/two_phase_run.hpp"

namespace quarn {

template <typename Real>
bool block_simplx(std::vector<TableauBlock<Real>>& blocks, std::int32_t row_count, std::int32_t var_count,
                  std::int32_t le_count, std::int32_t ge_count, std::int32_t eq_count, Real objective_start,
                  std::int32_t& outcome, std::int32_t* nonbasic, std::int32_t* basic, Real& objective,
                  const SimplexOptions<Real>& options, const BlockRunOptions& run_options) {
  if (row_count < 0 || var_count < 0 || le_count < 0 || ge_count < 0 || eq_count < 0 ||
      static_cast<std::int64_t>(le_count) + ge_count + eq_count != row_count)
    return false;
  if ((var_count > 0 && nonbasic == nullptr) || (row_count > 0 && basic == nullptr)) return false;
  detail::BlockTableau<Real> storage(blocks, row_count, var_count, objective_start, run_options);
  if (!storage.map_blocks()) return false;
  detail::TwoPhaseRun<Real, detail::BlockTableau<Real>> run(storage, row_count, var_count, le_count, ge_count,
                                                            eq_count, nonbasic, basic, options);
  const std::int32_t result = run.solve();
  // A stop can end a run ahead between its steps, which leaves the state
  // unknown, so a stopped call reports nothing.
  if (result == detail::kOutcomeAbandoned || storage.stopped()) return false;
  outcome = result;
  objective = storage.phase_value(false);
  return true;
}

template bool block_simplx<float>(std::vector<TableauBlock<float>>&, std::int32_t, std::int32_t, std::int32_t,
                                  std::int32_t, std::int32_t, float, std::int32_t&, std::int32_t*, std::int32_t*,
                                  float&, const SimplexOptions<float>&, const BlockRunOptions&);
template bool block_simplx<double>(std::vector<TableauBlock<double>>&, std::int32_t, std::int32_t, std::int32_t,
                                   std::int32_t, std::int32_t, double, std::int32_t&, std::int32_t*, std::int32_t*,
                                   double&, const SimplexOptions<double>&, const BlockRunOptions&);

}  // namespace quarn
