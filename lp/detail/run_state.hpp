// The state of a simplex run that belongs to the method rather than to the
// tableau: the stall guard, the run's lists, and the rule for the variable
// that leaves the basis in phase one. Shared by the run (two_phase_run.hpp)
// and by the block storage, whose runs ahead (block_run_ahead.cpp) carry out
// many of the run's steps at once.
#pragma once

#include <cstdint>
#include <vector>

namespace lp::detail {

// Counts the exchanges since the objective of the running phase last rose
// above its best value. A degenerate program, or rounding that undoes what an
// exchange gained, can make the pivot rules visit the same bases for ever;
// the call gives up once the count passes a bound that is far above the
// stretches of degenerate exchanges of a solve that makes progress. Rounding
// can also make a cycle of bases raise the objective by an ulp or two on
// every round, which resets that count for ever; so a phase also gives up
// after kPhaseLimitFactor times that bound of exchanges in all, far more than
// any solve that makes real progress takes.
template <typename Real>
class StallGuard {
 public:
  static constexpr std::int64_t kPhaseLimitFactor = 50;

  StallGuard(std::int32_t m, std::int32_t n) : limit_(10 * (static_cast<std::int64_t>(m) + n) + 1000) {}
  // The start of a phase, whose objective is now `objective`.
  void start(Real objective) {
    best_ = objective;
    stalled_ = 0;
    exchanges_ = 0;
  }
  // The most exchanges in a row without progress that a phase may take.
  std::int64_t limit() const { return limit_; }
  // True when the phase has made no progress for too long, or has taken too
  // many exchanges in all.
  bool stalled_after(Real objective) {
    if (++exchanges_ > kPhaseLimitFactor * limit_) return true;
    if (objective > best_) {
      best_ = objective;
      stalled_ = 0;
      return false;
    }
    return ++stalled_ > limit_;
  }

 private:
  std::int64_t limit_;
  std::int64_t stalled_ = 0;
  std::int64_t exchanges_ = 0;
  Real best_ = 0;
};

// What the leaving basic variable w of a phase-one exchange was: an
// artificial of an equality row leaves the candidates for good; the
// artificial of a greater-or-equal row still marked in `artificial` (one
// flag per such row) turns its column into the row's surplus column.
enum class Leaving { other, equality_artificial, surplus_artificial };

inline Leaving leaving_kind(std::int32_t w, std::int32_t n, std::int32_t le, std::int32_t ge,
                            const std::vector<std::int32_t>& artificial) {
  if (w >= n + le + ge + 1) return Leaving::equality_artificial;
  if (w >= n + le + 1 && artificial[static_cast<std::size_t>(w - n - le - 1)] == 1) return Leaving::surplus_artificial;
  return Leaving::other;
}

// The run's lists and counts, as the run hands them to a storage that
// carries out steps of its own.
template <typename Real>
struct RunState {
  std::int32_t m;
  std::int32_t n;
  std::int32_t le;  // the row-kind counts as the run cut them
  std::int32_t ge;
  std::int32_t* nonbasic;
  std::int32_t* basic;
  std::vector<std::int32_t>& candidates;  // increasing
  std::vector<std::int32_t>& artificial;  // per greater-or-equal row
  StallGuard<Real>& guard;
  Real optimality_tolerance;
};

}  // namespace lp::detail
