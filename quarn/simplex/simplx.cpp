// The two-phase tableau simplex: phase one drives the artificial variables of
// the greater-or-equal and equality rows out of the basis by maximising the
// work row m + 2, phase two maximises the objective row.
//
// The exchanges are sparse (see exchange.hpp): with the row patterns kept
// for the call, an exchange costs in proportion to the non-zeros of its pivot
// row and column, not to the tableau. The objective row and the work row
// live in contiguous copies while the method runs, where the exchanges update
// them and the entering-column searches read them; the tableau's own entries
// of those rows are brought up to date in the pivot column before each ratio
// test and exchange, in the whole row when the row stops changing (the work
// row at the end of phase one) and when the call ends. The result is the one of the dense
// method to the bit, up to the sign of zeros, which no reader of the result
// can see (exchange.hpp says why; row_search.hpp why its search is the same).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "quarn/output/console_pause.hpp"
#include "quarn/output/free_form.hpp"
#include "quarn/simplex/column_search.hpp"
#include "quarn/simplex/exchange.hpp"
#include "quarn/simplex/row_search.hpp"
#include "quarn/simplex/simplex.hpp"
#include "quarn/simplex/tableau_ref.hpp"

namespace quarn {

namespace {

// Whether the call can be carried out within its tableau and lists; when it
// cannot, the reason is written on standard error.
bool call_is_sound(const void* tableau, std::int32_t m, std::int32_t n, std::int32_t row_capacity,
                   std::int32_t col_capacity, std::int32_t le_count, std::int32_t ge_count, std::int32_t eq_count,
                   const std::int32_t* nonbasic, const std::int32_t* basic) {
  // Widened so that counts near the 32-bit limit cannot wrap.
  const std::int64_t rows_needed = static_cast<std::int64_t>(m) + 2;
  const std::int64_t cols_needed = static_cast<std::int64_t>(n) + 1;
  const char* reason = nullptr;
  if (m < 0 || n < 0)
    reason = "negative row or variable count";
  else if (le_count < 0 || ge_count < 0 || eq_count < 0)
    reason = "negative constraint count";
  else if (row_capacity < rows_needed)
    reason = "row capacity less than row count + 2";
  else if (col_capacity < cols_needed)
    reason = "column capacity less than variable count + 1";
  else if (tableau == nullptr)
    reason = "no tableau";
  else if ((n > 0 && nonbasic == nullptr) || (m > 0 && basic == nullptr))
    reason = "no basis list";
  if (reason == nullptr) return true;
  std::fflush(stdout);
  std::fprintf(stderr,
               "simplx: %s (rows %d, variables %d, row capacity %d, column capacity %d); nothing solved\n",
               reason, static_cast<int>(m), static_cast<int>(n), static_cast<int>(row_capacity),
               static_cast<int>(col_capacity));
  return false;
}

// Counts the exchanges since the objective of the running phase last rose
// above its best value. A degenerate program, or rounding that undoes what an
// exchange gained, can make the pivot rules visit the same bases for ever;
// the call gives up once the count passes a bound that is far above the
// stretches of degenerate exchanges of a solve that makes progress.
template <typename Real>
class StallGuard {
 public:
  StallGuard(std::int32_t m, std::int32_t n) : limit_(10 * (static_cast<std::int64_t>(m) + n) + 1000) {}
  void start(Real objective) {
    best_ = objective;
    stalled_ = 0;
  }
  // True when the phase has made no progress for too long.
  bool stalled_after(Real objective) {
    if (objective > best_) {
      start(objective);
      return false;
    }
    return ++stalled_ > limit_;
  }

 private:
  std::int64_t limit_;
  std::int64_t stalled_ = 0;
  Real best_ = 0;
};

// One call's state: the caller's tableau and basis lists, and the work lists
// that belong to this call.
template <typename Real>
class TwoPhaseRun {
 public:
  TwoPhaseRun(Real* tableau, std::int32_t m, std::int32_t n, std::int32_t row_capacity, std::int32_t col_capacity,
              std::int32_t le_count, std::int32_t ge_count, std::int32_t eq_count, std::int32_t* nonbasic,
              std::int32_t* basic, const SimplexOptions<Real>& options)
      : data_(tableau),
        t_(tableau, row_capacity),
        m_(m),
        n_(n),
        row_capacity_(row_capacity),
        col_capacity_(col_capacity),
        le_(std::min(le_count, m)),
        ge_(std::min(ge_count, m - le_)),
        nonbasic_(nonbasic),
        basic_(basic),
        options_(options),
        guard_(m, n),
        phase_one_(static_cast<std::int64_t>(ge_count) + eq_count != 0) {}

  // Sets up the basis lists and the work lists, pausing once per negative
  // right-hand side.
  void start();
  bool needs_phase_one() const { return phase_one_; }
  // True, with the outcome set, when the call ends in phase one; false when
  // phase one reached a feasible point and phase two follows.
  bool phase_one(std::int32_t& outcome);
  // The outcome of phase two, which always ends the call.
  std::int32_t phase_two();
  // The constant of the row the running phase maximises (the work row in
  // phase one, the objective row in phase two), wherever it is kept.
  Real phase_value(bool phase_one);

 private:
  void fill_work_row();
  void fill_work_row_from_patterns();
  // The equality row whose artificial is still basic and that has a positive
  // entry to pivot on; false when none has.
  bool equality_pivot(std::int32_t& ip, std::int32_t& kp) const;
  void end_phase_one();
  void after_phase_one_exchange(std::int32_t ip, std::int32_t kp);
  void remove_candidate_column(std::int32_t kp);
  void convert_column(std::int32_t kp);
  void swap_variables(std::int32_t ip, std::int32_t kp);
  // The exchange at (ip, kp) over rows 1..last_row + 1, with the row copies
  // brought up to date.
  void exchange(std::int32_t last_row, std::int32_t ip, std::int32_t kp);
  // Copies tableau column c of the objective row (and of the work row while
  // phase one runs) into the row copies.
  void copy_row_entries(std::int32_t c);
  // The other way: the copies' entries of tableau column c into the tableau.
  void write_row_entries(std::int32_t c);

 public:
  // Writes the row copies into the tableau; the last step of the call.
  void write_rows();

 private:
  // The entering-column search (signed) on row mm + 1, the objective row
  // (mm = 0) or the work row (mm = m + 1), read from its copy.
  void search_row(std::int32_t mm, std::int32_t& kp, Real& v);
  // The ratio test on column kp over the candidate rows, ahead of an
  // exchange over rows 1..last_row + 1.
  void ratio_test(std::int32_t last_row, std::int32_t kp, std::int32_t& ip, Real& ratio);

  std::int32_t first_eq_row() const { return le_ + ge_ + 1; }
  std::int32_t last_ge_row() const { return le_ + ge_; }

  Real* data_;
  detail::TableauRef<Real> t_;
  std::int32_t m_;
  std::int32_t n_;
  std::int32_t row_capacity_;
  std::int32_t col_capacity_;
  // The block counts, cut back to the rows that exist when the counts do not
  // add up to m; every row range below is the same with or without the cut,
  // and variable numbers cannot wrap.
  std::int32_t le_;
  std::int32_t ge_;
  std::int32_t* nonbasic_;
  std::int32_t* basic_;
  const SimplexOptions<Real>& options_;

  std::vector<std::int32_t> candidate_cols_;  // columns that may still enter; earlier entries win ties
  std::vector<std::int32_t> candidate_rows_;  // always 1..m in order
  std::vector<std::int32_t> artificial_;      // per greater-or-equal row: 1 while its artificial is the row variable
  StallGuard<Real> guard_;
  bool phase_one_;

  detail::SparseExchange<Real> exchanger_;
  // Copies of rows 1 and m + 2 that answer the signed column search.
  detail::RowSearch<Real> objective_row_;
  detail::RowSearch<Real> work_row_;
};

template <typename Real>
void TwoPhaseRun<Real>::start() {
  candidate_cols_.resize(static_cast<std::size_t>(n_));
  for (std::int32_t k = 1; k <= n_; ++k) {
    candidate_cols_[k - 1] = k;
    nonbasic_[k - 1] = k;
  }
  candidate_rows_.resize(static_cast<std::size_t>(m_));
  for (std::int32_t i = 1; i <= m_; ++i) {
    candidate_rows_[i - 1] = i;
    if (t_(i + 1, 1) < 0) console_pause("bad input tableau in simplx");
    basic_[i - 1] = n_ + i;
  }
  artificial_.assign(static_cast<std::size_t>(ge_), 1);
  if (!options_.sparse) return;
  exchanger_.track_rows(data_, row_capacity_, m_, n_);
  objective_row_.assign(&t_(1, 1), row_capacity_, n_);
}

template <typename Real>
void TwoPhaseRun<Real>::copy_row_entries(std::int32_t c) {
  if (!options_.sparse) return;
  objective_row_.set(c, t_(1, c));
  if (phase_one_) work_row_.set(c, t_(m_ + 2, c));
}

template <typename Real>
void TwoPhaseRun<Real>::write_row_entries(std::int32_t c) {
  if (!options_.sparse) return;
  t_(1, c) = objective_row_.value(c);
  if (phase_one_) t_(m_ + 2, c) = work_row_.value(c);
}

template <typename Real>
void TwoPhaseRun<Real>::write_rows() {
  for (std::int32_t c = 1; c <= n_ + 1; ++c) write_row_entries(c);
}

template <typename Real>
void TwoPhaseRun<Real>::exchange(std::int32_t last_row, std::int32_t ip, std::int32_t kp) {
  if (!options_.sparse) {
    detail::dense_exchange(data_, row_capacity_, last_row, n_, ip, kp);
    return;
  }
  write_row_entries(kp + 1);
  // The work row takes part while phase one runs (last_row is then m + 1).
  Real* work = last_row == m_ + 1 ? work_row_.values() : nullptr;
  if (exchanger_.exchange(data_, row_capacity_, last_row, n_, ip, kp, objective_row_.values(), work)) {
    for (const auto& entry : exchanger_.changed_columns()) {
      objective_row_.changed(entry.column);
      if (work != nullptr) work_row_.changed(entry.column);
    }
    objective_row_.changed(kp + 1);
    if (work != nullptr) work_row_.changed(kp + 1);
  } else {
    for (std::int32_t c = 1; c <= n_ + 1; ++c) {
      objective_row_.changed(c);
      if (work != nullptr) work_row_.changed(c);
    }
  }
}

template <typename Real>
void TwoPhaseRun<Real>::search_row(std::int32_t mm, std::int32_t& kp, Real& v) {
  if (!options_.sparse) {
    simp1(data_, row_capacity_, col_capacity_, mm, candidate_cols_.data(),
          static_cast<std::int32_t>(candidate_cols_.size()), 0, kp, v);
    return;
  }
  detail::RowSearch<Real>& row = mm == 0 ? objective_row_ : work_row_;
  row.best(candidate_cols_.empty() ? 0 : candidate_cols_.front(), kp, v);
}

template <typename Real>
void TwoPhaseRun<Real>::ratio_test(std::int32_t last_row, std::int32_t kp, std::int32_t& ip, Real& ratio) {
  if (!options_.sparse) {
    simp2(data_, m_, n_, row_capacity_, col_capacity_, candidate_rows_.data(), m_, kp, ip, ratio);
    return;
  }
  // The candidate rows are 1..m in order; a row whose entry is zero cannot
  // qualify, so the test over the rows with non-zero entries, in the same
  // order, has the same result. The exchange that follows reuses the rows.
  write_row_entries(kp + 1);
  exchanger_.find_column_nonzeros(data_, row_capacity_, last_row, kp);
  std::int32_t count = 0;
  const std::int32_t* rows = exchanger_.nonzero_constraint_rows(m_, count);
  simp2(data_, m_, n_, row_capacity_, col_capacity_, rows, count, kp, ip, ratio);
}

template <typename Real>
void TwoPhaseRun<Real>::fill_work_row() {
  if (options_.sparse) {
    fill_work_row_from_patterns();
    return;
  }
  for (std::int32_t c = 1; c <= n_ + 1; ++c) {
    Real sum = 0;
    for (std::int32_t i = le_ + 1; i <= m_; ++i) sum = sum + t_(i + 1, c);
    t_(m_ + 2, c) = -sum;
  }
}

template <typename Real>
void TwoPhaseRun<Real>::fill_work_row_from_patterns() {
  // Adding a zero leaves a sum as it is, up to the sign of a zero sum, so
  // only the entries in the rows' patterns are added; taking the rows in
  // increasing order adds each column's entries in the same order as the
  // plain sum down the column.
  std::vector<Real> sums(static_cast<std::size_t>(n_) + 2, Real(0));
  const std::int32_t words = exchanger_.words_per_row();
  for (std::int32_t i = le_ + 1; i <= m_; ++i) {
    const std::uint64_t* bits = exchanger_.row_bits(i);
    for (std::int32_t w = 0; w < words; ++w) {
      for (std::uint64_t word = bits[w]; word != 0; word &= word - 1) {
        const std::int32_t c = w * 64 + __builtin_ctzll(word) + 1;
        const Real x = t_(i + 1, c);
        if (x != 0) sums[c] = sums[c] + x;
      }
    }
  }
  for (std::int32_t c = 1; c <= n_ + 1; ++c) t_(m_ + 2, c) = -sums[c];
  work_row_.assign(&t_(m_ + 2, 1), row_capacity_, n_);
}

template <typename Real>
bool TwoPhaseRun<Real>::equality_pivot(std::int32_t& ip, std::int32_t& kp) const {
  for (std::int32_t row = first_eq_row(); row <= m_; ++row) {
    if (basic_[row - 1] != n_ + row) continue;
    std::int32_t col = 0;
    Real v = 0;
    simp1(data_, row_capacity_, col_capacity_, row, candidate_cols_.data(),
          static_cast<std::int32_t>(candidate_cols_.size()), 1, col, v);
    if (v > 0) {
      ip = row;
      kp = col;
      return true;
    }
  }
  return false;
}

template <typename Real>
void TwoPhaseRun<Real>::end_phase_one() {
  // The work row changes no more: the tableau gets it whole.
  if (options_.sparse)
    for (std::int32_t c = 1; c <= n_ + 1; ++c) t_(m_ + 2, c) = work_row_.value(c);
  phase_one_ = false;
  // A greater-or-equal row whose artificial never left the basis changes sign
  // so that it expresses the surplus variable.
  for (std::int32_t i = le_ + 1; i <= last_ge_row(); ++i) {
    if (artificial_[i - le_ - 1] != 1) continue;
    for (std::int32_t c = 1; c <= n_ + 1; ++c) t_(i + 1, c) = -t_(i + 1, c);
  }
}

template <typename Real>
void TwoPhaseRun<Real>::remove_candidate_column(std::int32_t kp) {
  // The list starts as 1..n and only loses entries, so it stays increasing
  // and its first occurrence of kp is found by bisection.
  const auto it = std::lower_bound(candidate_cols_.begin(), candidate_cols_.end(), kp);
  if (it == candidate_cols_.end() || *it != kp) return;
  candidate_cols_.erase(it);
  objective_row_.remove(kp);
  work_row_.remove(kp);
}

template <typename Real>
void TwoPhaseRun<Real>::convert_column(std::int32_t kp) {
  // The artificial that just left the basis now stands in column kp + 1. The
  // work row stops counting it, and the column's sign is reversed: for a
  // greater-or-equal row the column then belongs to the row's surplus
  // variable; an equality's column has left the candidate list before.
  t_(m_ + 2, kp + 1) = t_(m_ + 2, kp + 1) + Real(1);
  for (std::int32_t r = 1; r <= m_ + 2; ++r) t_(r, kp + 1) = -t_(r, kp + 1);
  copy_row_entries(kp + 1);
}

template <typename Real>
void TwoPhaseRun<Real>::after_phase_one_exchange(std::int32_t ip, std::int32_t kp) {
  const std::int32_t w = basic_[ip - 1];
  if (w >= n_ + le_ + ge_ + 1) {
    remove_candidate_column(kp);
    convert_column(kp);
  } else if (w >= n_ + le_ + 1 && artificial_[w - n_ - le_ - 1] == 1) {
    artificial_[w - n_ - le_ - 1] = 0;
    convert_column(kp);
  }
}

template <typename Real>
void TwoPhaseRun<Real>::swap_variables(std::int32_t ip, std::int32_t kp) {
  const std::int32_t entering = nonbasic_[kp - 1];
  nonbasic_[kp - 1] = basic_[ip - 1];
  basic_[ip - 1] = entering;
}

template <typename Real>
Real TwoPhaseRun<Real>::phase_value(bool phase_one) {
  if (!options_.sparse) return t_(phase_one ? m_ + 2 : 1, 1);
  return phase_one ? work_row_.value(1) : objective_row_.value(1);
}

template <typename Real>
bool TwoPhaseRun<Real>::phase_one(std::int32_t& outcome) {
  const Real tolerance = detail::kFeasibilityTolerance<Real>;
  fill_work_row();
  guard_.start(phase_value(true));
  while (phase_one_) {
    std::int32_t kp = 0;
    Real v = 0;
    search_row(m_ + 1, kp, v);
    const Real work_value = options_.sparse ? work_row_.value(1) : t_(m_ + 2, 1);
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
      if (kp != 0) ratio_test(m_ + 1, kp, ip, ratio);
      if (ip == 0) {
        outcome = -1;
        return true;
      }
    }
    exchange(m_ + 1, ip, kp);
    after_phase_one_exchange(ip, kp);
    swap_variables(ip, kp);
    if (phase_one_ && guard_.stalled_after(phase_value(true))) {
      outcome = kOutcomeStalled;
      return true;
    }
  }
  return false;
}

template <typename Real>
std::int32_t TwoPhaseRun<Real>::phase_two() {
  guard_.start(phase_value(false));
  for (;;) {
    std::int32_t kp = 0;
    Real v = 0;
    search_row(0, kp, v);
    if (kp == 0 || v <= options_.optimality_tolerance) return 0;
    std::int32_t ip = 0;
    Real ratio = 0;
    ratio_test(m_, kp, ip, ratio);
    if (ip == 0) return 1;
    exchange(m_, ip, kp);
    swap_variables(ip, kp);
    if (guard_.stalled_after(phase_value(false))) return kOutcomeStalled;
  }
}

}  // namespace

template <typename Real>
void simplx(Real* tableau, std::int32_t row_count, std::int32_t var_count, std::int32_t row_capacity,
            std::int32_t col_capacity, std::int32_t le_count, std::int32_t ge_count, std::int32_t eq_count,
            std::int32_t& outcome, std::int32_t* nonbasic, std::int32_t* basic, const SimplexOptions<Real>& options) {
  if (!call_is_sound(tableau, row_count, var_count, row_capacity, col_capacity, le_count, ge_count, eq_count,
                     nonbasic, basic)) {
    outcome = -1;
    return;
  }
  if (static_cast<std::int64_t>(le_count) + ge_count + eq_count != row_count)
    console_pause("bad input constraint counts in simplx");
  if (options.print_var_count) {
    write_statement(stdout, FreeFormStatement().integer(var_count));
    std::fflush(stdout);
  }

  TwoPhaseRun<Real> run(tableau, row_count, var_count, row_capacity, col_capacity, le_count, ge_count, eq_count,
                        nonbasic, basic, options);
  run.start();
  if (!run.needs_phase_one() || !run.phase_one(outcome)) outcome = run.phase_two();
  run.write_rows();
}

template void simplx<float>(float*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                            std::int32_t, std::int32_t, std::int32_t&, std::int32_t*, std::int32_t*,
                            const SimplexOptions<float>&);
template void simplx<double>(double*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                             std::int32_t, std::int32_t, std::int32_t&, std::int32_t*, std::int32_t*,
                             const SimplexOptions<double>&);

}  // namespace quarn
