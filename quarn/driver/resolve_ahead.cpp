#include "quarn/driver/resolve_ahead.hpp"

#include <system_error>
#include <utility>

#include "common/available_cores.hpp"
#include "quarn/driver/block_solve.hpp"

namespace quarn {

ResolveAhead::ResolveAhead(const Study& study) {
  const unsigned cores = common::available_cores();
  if (cores < 2) return;
  try {
    thread_ = std::thread([this, &study, cores] {
      try {
        bool printed = false;
        solved_ = solve_study_in_blocks(study, resolve_options(study), result_, printed, BlockRunOptions{cores, &stop_});
      } catch (...) {
        solved_ = false;  // the run re-solves afterwards
      }
    });
  } catch (const std::system_error&) {
    // No thread: the run re-solves afterwards.
  }
}

ResolveAhead::~ResolveAhead() { stop(); }

void ResolveAhead::stop() {
  if (!thread_.joinable()) return;
  stop_.store(true, std::memory_order_relaxed);
  thread_.join();
}

bool ResolveAhead::take(SolveResult& result) {
  if (!thread_.joinable()) return false;
  thread_.join();
  if (!solved_) return false;
  result = std::move(result_);
  return true;
}

}  // namespace quarn
