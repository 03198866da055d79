// The two-phase simplex on a tableau held in independent blocks: the checks
// of the call and the run (detail/two_phase_run.hpp) on the block storage
// (detail/block_tableau.hpp).
#include <cstdint>
#include <optional>

#include "lp/block_simplex.hpp"
#include "lp/detail/block_tableau.hpp"
#include "lp/detail/input_check.hpp"
#include "lp/detail/two_phase_run.hpp"

namespace lp {

template <typename Real>
std::optional<BlockResult<Real>> block_simplx(const BlockedTableau<Real>& program, RowKinds kinds, Basis basis,
                                              const SimplexOptions<Real>& options, const BlockRunOptions& run_options) {
  const std::int32_t m = program.rows;
  const std::int32_t n = program.vars;
  if (m < 0 || n < 0 || kinds.le < 0 || kinds.ge < 0 || kinds.eq < 0 ||
      static_cast<std::int64_t>(kinds.le) + kinds.ge + kinds.eq != m)
    return std::nullopt;
  if ((n > 0 && basis.nonbasic == nullptr) || (m > 0 && basis.basic == nullptr)) return std::nullopt;
  detail::BlockTableau<Real> storage(program.blocks, m, n, program.objective_start, run_options);
  if (!storage.map_blocks()) return std::nullopt;
  BlockResult<Real> result;
  result.negative_rhs_rows = detail::negative_rhs_rows(m, [&storage](std::int32_t i) { return storage.rhs(i); });
  detail::TwoPhaseRun<Real, detail::BlockTableau<Real>> run(storage, m, n, kinds, basis, options);
  const std::int32_t outcome = run.solve();
  // A stop can end a run ahead between its steps, which leaves the state
  // unknown, so a stopped call reports nothing.
  if (outcome == detail::kOutcomeAbandoned || storage.stopped()) return std::nullopt;
  result.outcome = outcome;
  result.objective = storage.phase_value(false);
  return result;
}

template std::optional<BlockResult<float>> block_simplx<float>(const BlockedTableau<float>&, RowKinds, Basis,
                                                               const SimplexOptions<float>&, const BlockRunOptions&);
template std::optional<BlockResult<double>> block_simplx<double>(const BlockedTableau<double>&, RowKinds, Basis,
                                                                 const SimplexOptions<double>&, const BlockRunOptions&);

}  // namespace lp
