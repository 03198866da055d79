// The control of the two-phase tableau simplex, apart from where the tableau
// is kept: phase one drives the artificial variables of the greater-or-equal
// and equality rows out of the basis by maximising the work row m + 2, phase
// two maximises the objective row.
//
// The run owns the basis lists, the candidate column list, the
// greater-or-equal rows' artificial flags and the stall guard; every reading
// and writing of tableau entries goes through the storage, which offers, in
// the whole program's row and column numbers:
//   start()                         before the first search
//   fill_work_row(le)               T(m + 2, c) = -(sum of rows le + 1..m)
//   entering_column(work, list, kp, v)
//                                   the signed entering-column search on row 1
//                                   (work false) or row m + 2 over the list
//   largest_magnitude_column(row, list, kp, v)
//                                   the same by magnitude on constraint row
//                                   `row`
//   ratio_test(last, kp, ip, q)     simp2 on column kp ahead of an exchange
//                                   over rows 1..last + 1
//   exchange(last, ip, kp)          the exchange; false when the storage
//                                   cannot carry it out, which abandons the run
//   convert_column(kp)              T(m + 2, kp + 1) += 1, then column kp + 1
//                                   negated over rows 1..m + 2
//   remove_candidate(kp)            column index kp leaves the candidates
//   end_work_row()                  the work row changes no more
//   negate_row(i)                   constraint row i negated over every column
//   phase_value(phase_one)          T(m + 2, 1) or T(1, 1)
//   finish()                        the last step of the call
// and, where it can, run_ahead(phase_one, state): many of the phase's steps
// at once, leaving the run's state as those steps one at a time would.
// Three storages give the same outcome, lists and values to the bit (up to
// the sign of zeros): the whole tableau with sparse exchanges
// (whole_tableau.hpp), a tableau held in independent blocks
// (block_tableau.hpp), and the tests' plain reference, every step on the
// whole tableau (tests/support/reference_simplex.cpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "lp/detail/run_state.hpp"
#include "lp/detail/tableau_ref.hpp"
#include "lp/simplex.hpp"

namespace lp::detail {

// The outcome of a run whose storage could not carry out an exchange.
inline constexpr std::int32_t kOutcomeAbandoned = -99;

template <typename Real, typename Storage>
class TwoPhaseRun {
 public:
  // A call that check_input does not refuse (or block_simplx's checks).
  TwoPhaseRun(Storage& storage, std::int32_t m, std::int32_t n, RowKinds kinds, Basis basis,
              const SimplexOptions<Real>& options)
      : storage_(storage),
        m_(m),
        n_(n),
        le_(std::min(kinds.le, m)),
        ge_(std::min(kinds.ge, m - le_)),
        nonbasic_(basis.nonbasic),
        basic_(basis.basic),
        options_(options),
        guard_(m, n),
        phase_one_(static_cast<std::int64_t>(kinds.ge) + kinds.eq != 0) {}

  // The whole call after its checks: the outcome.
  std::int32_t solve() {
    start();
    std::int32_t outcome = 0;
    if (!phase_one_ || !phase_one(outcome)) outcome = phase_two();
    storage_.finish();
    return outcome;
  }

  // Phase two alone from the basis the lists already name (a warm start),
  // whose right-hand sides the caller has found >= 0: every column is a
  // candidate and the lists are kept.
  std::int32_t solve_from_basis() {
    candidate_cols_.resize(static_cast<std::size_t>(n_));
    for (std::int32_t k = 1; k <= n_; ++k) candidate_cols_[k - 1] = k;
    storage_.start();
    const std::int32_t outcome = phase_two();
    storage_.finish();
    return outcome;
  }

 private:
  // Sets up the basis lists and the candidate list.
  void start() {
    candidate_cols_.resize(static_cast<std::size_t>(n_));
    for (std::int32_t k = 1; k <= n_; ++k) {
      candidate_cols_[k - 1] = k;
      nonbasic_[k - 1] = k;
    }
    for (std::int32_t i = 1; i <= m_; ++i) basic_[i - 1] = n_ + i;
    artificial_.assign(static_cast<std::size_t>(ge_), 1);
    storage_.start();
  }

  // True, with the outcome set, when the call ends in phase one; false when
  // phase one reached a feasible point and phase two follows.
  bool phase_one(std::int32_t& outcome) {
    const Real tolerance = kFeasibilityTolerance<Real>;
    storage_.fill_work_row(le_);
    guard_.start(storage_.phase_value(true));
    run_ahead(true);
    while (phase_one_) {
      std::int32_t kp = 0;
      Real v = 0;
      storage_.entering_column(true, candidate_cols_, kp, v);
      const Real work_value = storage_.phase_value(true);
      std::int32_t ip = 0;
      if (v <= tolerance && work_value < -tolerance) {
        outcome = -1;
        return true;
      }
      if (v <= tolerance && work_value <= tolerance) {
        if (!equality_pivot(ip, kp)) {
          end_phase_one();
          return false;
        }
      } else {
        // With no candidate column left there is nothing to enter, which ends
        // the call as a ratio test without a row does.
        Real ratio = 0;
        if (kp != 0) storage_.ratio_test(m_ + 1, kp, ip, ratio);
        if (ip == 0) {
          outcome = -1;
          return true;
        }
      }
      if (!storage_.exchange(m_ + 1, ip, kp)) {
        outcome = kOutcomeAbandoned;
        return true;
      }
      after_phase_one_exchange(ip, kp);
      swap_variables(ip, kp);
      if (phase_one_ && guard_.stalled_after(storage_.phase_value(true))) {
        outcome = kOutcomeStalled;
        return true;
      }
    }
    return false;
  }

  // The outcome of phase two, which always ends the call.
  std::int32_t phase_two() {
    guard_.start(storage_.phase_value(false));
    run_ahead(false);
    for (;;) {
      std::int32_t kp = 0;
      Real v = 0;
      storage_.entering_column(false, candidate_cols_, kp, v);
      if (kp == 0 || v <= options_.optimality_tolerance) return 0;
      std::int32_t ip = 0;
      Real ratio = 0;
      storage_.ratio_test(m_, kp, ip, ratio);
      if (ip == 0) return 1;
      if (!storage_.exchange(m_, ip, kp)) return kOutcomeAbandoned;
      swap_variables(ip, kp);
      if (guard_.stalled_after(storage_.phase_value(false))) return kOutcomeStalled;
    }
  }

  // The equality row whose artificial is still basic and that has a positive
  // entry to pivot on; false when none has.
  bool equality_pivot(std::int32_t& ip, std::int32_t& kp) {
    for (std::int32_t row = le_ + ge_ + 1; row <= m_; ++row) {
      if (basic_[row - 1] != n_ + row) continue;
      std::int32_t col = 0;
      Real v = 0;
      storage_.largest_magnitude_column(row, candidate_cols_, col, v);
      if (v > 0) {
        ip = row;
        kp = col;
        return true;
      }
    }
    return false;
  }

  void end_phase_one() {
    storage_.end_work_row();
    phase_one_ = false;
    // A greater-or-equal row whose artificial never left the basis changes
    // sign so that it expresses the surplus variable.
    for (std::int32_t i = le_ + 1; i <= le_ + ge_; ++i)
      if (artificial_[i - le_ - 1] == 1) storage_.negate_row(i);
  }

  // The artificial that just left the basis now stands in column kp + 1. The
  // work row stops counting it, and the column's sign is reversed: for a
  // greater-or-equal row the column then belongs to the row's surplus
  // variable; an equality's column has left the candidate list before.
  void after_phase_one_exchange(std::int32_t ip, std::int32_t kp) {
    const std::int32_t w = basic_[ip - 1];
    switch (leaving_kind(w, n_, le_, ge_, artificial_)) {
      case Leaving::equality_artificial:
        remove_candidate_column(kp);
        storage_.convert_column(kp);
        break;
      case Leaving::surplus_artificial:
        artificial_[static_cast<std::size_t>(w - n_ - le_ - 1)] = 0;
        storage_.convert_column(kp);
        break;
      case Leaving::other:
        break;
    }
  }

  // Lets a storage that can carry out many steps at once do so at the start
  // of a phase (block_run_ahead.cpp); the steps that follow find the state
  // those steps left.
  void run_ahead(bool phase_one) {
    if constexpr (requires { storage_.run_ahead(phase_one, std::declval<RunState<Real>&>()); }) {
      RunState<Real> state{
          m_, n_, le_, ge_, nonbasic_, basic_, candidate_cols_, artificial_, guard_, options_.optimality_tolerance};
      storage_.run_ahead(phase_one, state);
    }
  }

  void remove_candidate_column(std::int32_t kp) {
    // The list starts as 1..n and only loses entries, so it stays increasing
    // and its first occurrence of kp is found by bisection.
    const auto it = std::lower_bound(candidate_cols_.begin(), candidate_cols_.end(), kp);
    if (it == candidate_cols_.end() || *it != kp) return;
    candidate_cols_.erase(it);
    storage_.remove_candidate(kp);
  }

  void swap_variables(std::int32_t ip, std::int32_t kp) {
    const std::int32_t entering = nonbasic_[kp - 1];
    nonbasic_[kp - 1] = basic_[ip - 1];
    basic_[ip - 1] = entering;
  }

  Storage& storage_;
  std::int32_t m_;
  std::int32_t n_;
  // The row-kind counts, cut back to the rows that exist when the counts do not
  // add up to m; every row range below is the same with or without the cut,
  // and variable numbers cannot wrap.
  std::int32_t le_;
  std::int32_t ge_;
  std::int32_t* nonbasic_;
  std::int32_t* basic_;
  const SimplexOptions<Real>& options_;

  std::vector<std::int32_t> candidate_cols_;  // columns that may still enter; earlier entries win ties
  std::vector<std::int32_t> artificial_;      // per greater-or-equal row: 1 while its artificial is the row variable
  StallGuard<Real> guard_;
  bool phase_one_;
};

}  // namespace lp::detail
