#include "quarn/driver/resolve_ahead.hpp"

#include <cstdint>
#include <exception>
#include <optional>
#include <utility>

#include "common/thread_budget.hpp"
#include "common/usable_memory.hpp"
#include "common/work_help.hpp"
#include "quarn/driver/block_solve.hpp"

namespace quarn {

namespace {

// Room kept free beyond the blocks: the basis lists and values of both
// solves, and the stacks of the threads of the budget.
constexpr std::uint64_t kSpareBytes = std::uint64_t{64} << 20;
constexpr std::uint64_t kStackBytes = std::uint64_t{8} << 20;

// Whether the memory the program can still take holds the blocks of both
// solves, each twice (a run ahead keeps a copy of the blocks), with room to
// spare. The single-precision solve has not taken its blocks yet.
bool room_for_both(const Study& study) {
  const std::uint64_t usable = common::usable_memory_bytes();
  if (usable == 0) return true;  // the system does not say
  const unsigned __int128 need = 2 * static_cast<unsigned __int128>(block_bytes(study, sizeof(float))) +
                                 2 * static_cast<unsigned __int128>(block_bytes(study, sizeof(double))) + kSpareBytes +
                                 static_cast<unsigned __int128>(kStackBytes) * common::thread_budget();
  return need <= usable;
}

}  // namespace

ResolveAhead::ResolveAhead(const Study& study) {
  common::ThreadClaim share(1);
  if (share.count() == 0 || !room_for_both(study)) return;
  try {
    // The thread holds the share while it solves and gives it back as soon
    // as it is done, for the single-precision solve if that is still running.
    thread_ = std::thread(
        [this, &study](common::ThreadClaim held) {
          try {
            std::optional<SolveResult> result = solve_study_in_blocks(
                study, resolve_options(study), lp::BlockRunOptions{common::thread_budget(), &stop_});
            if (result) result_ = std::move(*result);
            solved_ = result.has_value();
          } catch (...) {
            solved_ = false;  // the run re-solves afterwards
          }
          held.release_at_end();
          finished_.store(true);
          common::wake_helpers();
        },
        std::move(share));
  } catch (const std::exception&) {
    // No thread (the share went back with it): the run re-solves afterwards.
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
  // Nothing is left for this thread but to wait: it works on the re-solve's
  // runs ahead meanwhile, on its own share of the budget.
  common::help_until([this] { return finished_.load(); });
  thread_.join();
  if (!solved_) return false;
  result = std::move(result_);
  return true;
}

}  // namespace quarn
