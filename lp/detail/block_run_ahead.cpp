// Runs ahead: many steps of the block storage's simplex run carried out at
// once, block by block on several threads, with the result of the steps
// taken one at a time.
//
// Why the blocks can run on their own. In a stretch of steps where the
// entering entry exceeds the phase's tolerance, each step pivots in the
// block that holds the best entry of the searched row. A block's entries,
// its own entries of the objective and work rows among them, change only in
// its own exchanges, so the sequence of steps a block takes, and each step's
// best entry, is the same whatever the other blocks do in between: a block
// takes its next step whenever its best entry is the best of all, and it
// stops taking steps once its best entry is within the tolerance. Only the
// order of the steps across blocks depends on the others, and only two
// things depend on that order: the corner entries T(1, 1) and T(m + 2, 1),
// which every exchange updates, and the stall guard, which watches the
// running phase's corner.
//
// So each block first runs its own steps to their end, in parallel,
// recording every step's best entry and column and the operands of the
// corner updates (the pivot row's constant a and the scaled pivot-column
// entries p of rows 1 and m + 2: the corner becomes x - a p, as in the
// exchange). Then the steps are merged in the order of the step-by-step run:
// always the step with the largest best entry next, the earlier column on a
// tie (the entering-column search takes the earliest of equal entries); the
// corners are updated and the stall guard fed in that order.
//
// Where the merge meets a step that the step-by-step run ends on (a block
// whose ratio test finds no row: the call ends there), an exchange after which
// the guard gives up, or the end of a block that stopped early because it
// took more steps than the guard lets pass without progress (it may be
// going round in circles, and only the run's guard can tell), the state must be the one just before it: the blocks
// that went past that point are put back as they were at the start of the
// stretch and take again only the steps that come before it (a block's steps
// are the same when taken again), and the run goes on one step at a time
// from there, taking that step itself. A NaN in a searched row or an exchange
// that meets a factor that is not finite (block_simplex.hpp) makes every
// block go back; the run then takes the whole stretch one step at a time.
//
// The blocks' walks are shared out by common::parallel_for, whose threads
// come from the process's thread budget; the budget may grant fewer than
// BlockRunOptions::threads asks for, which changes only the time taken.
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <queue>
#include <utility>
#include <vector>

#include "common/parallel_for.hpp"
#include "lp/detail/block_tableau.hpp"
#include "lp/detail/run_state.hpp"
#include "lp/detail/tableau_ref.hpp"

namespace lp::detail {

namespace {

template <typename Real>
class BlockRunAhead {
 public:
  BlockRunAhead(BlockTableau<Real>& storage, bool phase_one, RunState<Real>& state, unsigned threads)
      : storage_(storage), phase_one_(phase_one), state_(state), threads_(threads), paths_(storage.block_count()) {}

  // The corners on entry; set to their values after the steps taken.
  void run(Real& objective_corner, Real& work_corner) {
    save();
    for_each_block([this](std::size_t b) { walk(b, kNoLimit); });
    std::vector<std::size_t> taken(paths_.size(), 0);
    const bool whole = merge(objective_corner, work_corner, taken);
    if (whole) return;
    for_each_block([this, &taken](std::size_t b) {
      // A block whose recorded steps were all taken is where it must be.
      if (taken[b] == paths_[b].steps.size() && paths_[b].end != End::gave_up) return;
      restore(b);
      walk(b, taken[b]);
    });
  }

 private:
  static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

  struct Step {
    Real best;            // the entering entry
    std::int32_t column;  // the whole program's column index
    Real a;               // the pivot row's constant before the exchange
    Real p_objective;     // scaled pivot-column entries of rows 1 and m + 2
    Real p_work;
  };

  enum class End {
    done,      // the block's best entry is within the tolerance
    no_row,    // the next step's ratio test finds no row: the call ends there
    long_run,  // more steps than the stall guard lets pass without progress: the rest step by step
    limited,   // took the steps it was asked to take
    gave_up,   // a NaN or a factor that is not finite: the stretch is taken step by step
  };

  struct Path {
    std::vector<Step> steps;
    End end = End::done;
    Real next_best = 0;  // End::no_row, End::long_run: the next step's entering entry and column
    std::int32_t next_column = 0;
  };

  // A block that cycles would run for ever on its own; its stretch stops
  // after this many steps, which is more than the stall guard lets pass, and
  // the run takes that block's next step itself.
  std::size_t longest_run() const { return static_cast<std::size_t>(state_.guard.limit()) + 1; }

  Real tolerance() const { return phase_one_ ? kFeasibilityTolerance<Real> : state_.optimality_tolerance; }

  // Block b's steps from its present state, at most `limit` of them.
  void walk(std::size_t b, std::size_t limit) {
    Path& path = paths_[b];
    path = Path();
    const TableauBlock<Real>& block = storage_.block(b);
    const TableauRef<Real> t(block.tableau, block.row_capacity);
    const std::int32_t searched = phase_one_ ? block.rows + 2 : 1;
    const std::int32_t local_last = phase_one_ ? block.rows + 1 : block.rows;
    try {
      for (;;) {
        if (path.steps.size() == limit) {
          path.end = End::limited;
          return;
        }
        std::int32_t kp = 0;
        Real best = 0;
        if (storage_.stopped() || !storage_.local_entering_column(b, searched, kp, best)) {
          path.end = End::gave_up;
          return;
        }
        if (kp == 0 || !(best > tolerance())) return;  // End::done
        const std::int32_t column = block.column_numbers[kp - 1];
        if (path.steps.size() == longest_run()) {
          path.end = End::long_run;
          path.next_best = best;
          path.next_column = column;
          return;
        }
        Real ratio = 0;
        const std::int32_t ip = storage_.local_ratio_test(b, local_last, kp, ratio);
        if (ip == 0) {
          path.end = End::no_row;
          path.next_best = best;
          path.next_column = column;
          return;
        }
        const Real a = t(ip + 1, 1);
        if (!storage_.local_exchange(b, local_last, ip, kp)) {
          path.end = End::gave_up;
          return;
        }
        path.steps.push_back({best, column, a, t(1, kp + 1), phase_one_ ? t(block.rows + 2, kp + 1) : Real(0)});
        after_exchange(b, block.row_numbers[ip - 1], column, kp);
      }
    } catch (const std::bad_alloc&) {
      path.end = End::gave_up;
    }
  }

  // The run's bookkeeping of an exchange at whole-program row ip and column
  // index kp (local kp_local): the leaving artificial, then the swap.
  void after_exchange(std::size_t b, std::int32_t ip, std::int32_t kp, std::int32_t kp_local) {
    if (phase_one_) {
      const std::int32_t w = state_.basic[ip - 1];
      switch (leaving_kind(w, state_.n, state_.le, state_.ge, state_.artificial)) {
        case Leaving::equality_artificial:
          storage_.set_candidate(kp, false);
          storage_.local_convert_column(b, kp_local + 1);
          break;
        case Leaving::surplus_artificial:
          state_.artificial[static_cast<std::size_t>(w - state_.n - state_.le - 1)] = 0;
          storage_.local_convert_column(b, kp_local + 1);
          break;
        case Leaving::other:
          break;
      }
    }
    std::swap(state_.nonbasic[kp - 1], state_.basic[ip - 1]);
  }

  // x - a p, the corner's update in an exchange; a zero factor leaves it.
  static Real corner_after(Real x, Real a, Real p) { return a != 0 && p != 0 ? static_cast<Real>(x - a * p) : x; }

  // The steps in the order of the step-by-step run. True when every recorded
  // step was taken; false with taken[b] the steps of block b that come
  // before the point where the run must go on step by step.
  bool merge(Real& objective_corner, Real& work_corner, std::vector<std::size_t>& taken) {
    for (const Path& path : paths_)
      if (path.end == End::gave_up) return false;
    struct Head {
      Real best;
      std::int32_t column;
      std::size_t block;
      bool ends_stretch;  // the step the run must take itself
    };
    // The top is the largest entry, the earliest column among equal ones.
    auto later = [](const Head& x, const Head& y) {
      return x.best < y.best || (x.best == y.best && x.column > y.column);
    };
    std::priority_queue<Head, std::vector<Head>, decltype(later)> heads(later);
    auto push_next = [&](std::size_t b) {
      const Path& path = paths_[b];
      if (taken[b] < path.steps.size()) heads.push({path.steps[taken[b]].best, path.steps[taken[b]].column, b, false});
      else if (path.end == End::no_row || path.end == End::long_run)
        heads.push({path.next_best, path.next_column, b, true});
    };
    for (std::size_t b = 0; b < paths_.size(); ++b) push_next(b);
    while (!heads.empty()) {
      const Head head = heads.top();
      heads.pop();
      if (head.ends_stretch) return false;
      const Step& step = paths_[head.block].steps[taken[head.block]];
      const Real objective = corner_after(objective_corner, step.a, step.p_objective);
      const Real work = phase_one_ ? corner_after(work_corner, step.a, step.p_work) : work_corner;
      const StallGuard<Real> before = state_.guard;
      if (state_.guard.stalled_after(phase_one_ ? work : objective)) {
        state_.guard = before;
        return false;
      }
      objective_corner = objective;
      work_corner = work;
      ++taken[head.block];
      push_next(head.block);
    }
    return true;
  }

  // ----- The state of the blocks at the start of the stretch.

  void save() {
    saved_tableaus_.resize(paths_.size());
    for (std::size_t b = 0; b < paths_.size(); ++b) {
      const TableauBlock<Real>& block = storage_.block(b);
      const std::size_t count =
          static_cast<std::size_t>(block.row_capacity) * (static_cast<std::size_t>(block.vars) + 1);
      saved_tableaus_[b].assign(block.tableau, block.tableau + count);
    }
    saved_nonbasic_.assign(state_.nonbasic, state_.nonbasic + state_.n);
    saved_basic_.assign(state_.basic, state_.basic + state_.m);
    saved_artificial_ = state_.artificial;
    saved_candidate_.resize(static_cast<std::size_t>(state_.n) + 1);
    for (std::int32_t k = 1; k <= state_.n; ++k) saved_candidate_[k] = storage_.is_candidate(k);
  }

  // Puts block b back as it was at the start of the stretch: its tableau,
  // the run's list entries of its rows and columns, its candidates.
  void restore(std::size_t b) {
    const TableauBlock<Real>& block = storage_.block(b);
    std::memcpy(block.tableau, saved_tableaus_[b].data(), saved_tableaus_[b].size() * sizeof(Real));
    for (std::int32_t k = 1; k <= block.vars; ++k) {
      const std::int32_t column = block.column_numbers[k - 1];
      state_.nonbasic[column - 1] = saved_nonbasic_[static_cast<std::size_t>(column - 1)];
      storage_.set_candidate(column, saved_candidate_[static_cast<std::size_t>(column)]);
    }
    for (std::int32_t r = 1; r <= block.rows; ++r) {
      const std::int32_t row = block.row_numbers[r - 1];
      state_.basic[row - 1] = saved_basic_[static_cast<std::size_t>(row - 1)];
      if (row > state_.le && row <= state_.le + state_.ge)
        state_.artificial[static_cast<std::size_t>(row - state_.le - 1)] =
            saved_artificial_[static_cast<std::size_t>(row - state_.le - 1)];
    }
    storage_.retrack(b);
  }

  // Runs job(b) for every block, on up to threads_ threads.
  template <typename Job>
  void for_each_block(const Job& job) {
    common::parallel_for(paths_.size(), threads_, job);
  }

  BlockTableau<Real>& storage_;
  bool phase_one_;
  RunState<Real>& state_;
  unsigned threads_;
  std::vector<Path> paths_;

  std::vector<std::vector<Real>> saved_tableaus_;
  std::vector<std::int32_t> saved_nonbasic_;
  std::vector<std::int32_t> saved_basic_;
  std::vector<std::int32_t> saved_artificial_;
  std::vector<std::uint8_t> saved_candidate_;
};

}  // namespace

template <typename Real>
void BlockTableau<Real>::run_ahead(bool phase_one, RunState<Real>& state) {
  if (threads_ == 0 || blocks_.empty()) return;
  Real objective_corner = objective_row_.value(1);
  Real work_corner = phase_one ? work_row_.value(1) : Real(0);
  BlockRunAhead<Real>(*this, phase_one, state, threads_).run(objective_corner, work_corner);
  // The run's candidate list and row copies from the blocks as they are now.
  state.candidates.clear();
  for (std::int32_t k = 1; k <= n_; ++k)
    if (candidate_[k]) state.candidates.push_back(k);
  rebuild_copies(objective_corner, work_corner, phase_one);
}

template void BlockTableau<float>::run_ahead(bool, RunState<float>&);
template void BlockTableau<double>::run_ahead(bool, RunState<double>&);

}  // namespace lp::detail
