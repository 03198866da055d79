#include "quarn/driver/whole_study_solve.hpp"

#include <cstdint>
#include <optional>
#include <string>

#include "common/exit_status.hpp"
#include "common/thread_budget.hpp"
#include "common/usable_memory.hpp"
#include "quarn/driver/block_solve.hpp"
#include "quarn/driver/diagnostics.hpp"
#include "quarn/driver/resolve_ahead.hpp"
#include "quarn/driver/solve_choice.hpp"
#include "quarn/driver/study_solve.hpp"
#include "quarn/driver/tableau.hpp"

namespace quarn {

namespace {

// Solves the whole study in the Real instantiation of the solver: in blocks,
// the runs ahead on what the thread budget grants; in the whole tableau,
// created only for this call so that a re-solve never holds two, when the
// block method gives up. Nothing, with the reason on standard error, when
// neither can be had.
template <typename Real>
std::optional<SolveResult> solve_whole(const Study& study, const lp::SimplexOptions<Real>& options) {
  if (auto result = solve_study_in_blocks(study, options, lp::BlockRunOptions{common::thread_budget()})) return result;
  TableauWorkspace<Real> workspace;
  if (auto result = solve_in_tableau(study, options, workspace)) return result;
  const std::uint64_t bytes = tableau_bytes(study.constraint_count, study.variable_count, sizeof(Real));
  complain(std::string("the ") + entry_kind<Real>() +
           " solve could not be made in blocks (too little memory for them, or the block method gave up), and " +
           tableau_size_text(study, bytes, entry_kind<Real>()) + ", more than the program can still take");
  return std::nullopt;
}

}  // namespace

bool blocks_fit(const Study& study) {
  const std::uint64_t bytes = block_bytes(study, sizeof(float));
  const std::uint64_t usable = common::usable_memory_bytes();
  if (fits_in_memory(bytes, usable)) return true;
  complain("the study's " + std::to_string(study.gene_count) + " gene blocks need " + std::to_string(bytes) +
           " bytes (G x (T + 2) x (2 T + 2 F + 1) single-precision numbers), more than the " + std::to_string(usable) +
           " bytes of memory the program can still take");
  return false;
}

StudySolve solve_whole_study(const Study& study) {
  std::optional<ResolveAhead> ahead;
  if (program_is_bounded(study)) ahead.emplace(study);
  const Chosen chosen = choose_solve(
      study, [&] { return solve_whole(study, single_options()); },
      [&]() -> std::optional<SolveResult> {
        SolveResult result;
        if (ahead->take(result)) return result;
        ahead.reset();  // its share of the threads goes back to the budget
        return solve_whole(study, resolve_options(study));
      });
  ahead.reset();

  StudySolve solved;
  solved.reported = chosen.reported;
  switch (chosen.choice) {
    case Choice::single:
      if (program_is_bounded(study)) {
        solved.status = common::kStatusOptimal;
      } else {
        complain(kUnboundedNotice);
        solved.status = common::kStatusNotOptimal;
      }
      break;
    case Choice::resolved:
      complain(kResolvedNotice);
      solved.status = common::kStatusOptimal;
      solved.single_precision = false;
      break;
    case Choice::neither:
      complain(kNeitherOptimalNotice);
      solved.status = common::kStatusNotOptimal;
      break;
    case Choice::no_memory:
      complain(kNoMemoryNotice);
      solved.status = common::kStatusFault;
      break;
  }
  return solved;
}

}  // namespace quarn
