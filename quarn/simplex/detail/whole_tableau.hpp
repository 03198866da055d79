// The storage of simplx's run (two_phase_run.hpp) for the caller's whole
// tableau.
//
// The exchanges are sparse (see exchange.hpp): with the row patterns kept for
// the call, an exchange costs in proportion to the non-zeros of its pivot row
// and column, not to the tableau. The objective row and the work row live in
// contiguous copies while the method runs, where the exchanges update them
// and the entering-column searches read them; the tableau's own entries of
// those rows are brought up to date in the pivot column before each ratio
// test and exchange, in the whole row when the row stops changing (the work
// row at the end of phase one) and when the call ends. The result is the one
// of the dense method to the bit, up to the sign of zeros, which no reader of
// the result can see (exchange.hpp says why; column_search.hpp why its search is
// the same). The plain method, every step on the tableau itself, is kept
// for the tests as their reference (tests/support/reference_simplex.hpp).
#pragma once

#include <cstdint>
#include <vector>

#include "quarn/simplex/detail/exchange.hpp"
#include "quarn/simplex/detail/column_search.hpp"
#include "quarn/simplex/simplex.hpp"
#include "quarn/simplex/detail/tableau_ref.hpp"

namespace quarn::detail {

template <typename Real>
class WholeTableau {
 public:
  WholeTableau(Real* tableau, std::int32_t m, std::int32_t n, std::int32_t row_capacity, std::int32_t col_capacity)
      : data_(tableau),
        t_(tableau, row_capacity),
        m_(m),
        n_(n),
        row_capacity_(row_capacity),
        col_capacity_(col_capacity) {}

  Real rhs(std::int32_t i) const { return t_(i + 1, 1); }

  void start() {
    exchanger_.track_rows(data_, row_capacity_, m_, n_);
    objective_row_.assign(&t_(1, 1), row_capacity_, n_);
  }

  void fill_work_row(std::int32_t le) {
    work_live_ = true;
    fill_work_row_from_patterns(le);
  }

  void entering_column(bool work, const std::vector<std::int32_t>& candidates, std::int32_t& kp, Real& v) {
    SearchedRow<Real>& row = work ? work_row_ : objective_row_;
    row.best(candidates.empty() ? 0 : candidates.front(), kp, v);
  }

  void largest_magnitude_column(std::int32_t row, const std::vector<std::int32_t>& candidates, std::int32_t& kp,
                                Real& v) const {
    simp1(data_, row_capacity_, col_capacity_, row, candidates.data(), static_cast<std::int32_t>(candidates.size()),
          1, kp, v);
  }

  void ratio_test(std::int32_t last_row, std::int32_t kp, std::int32_t& ip, Real& ratio) {
    // The plain method tests the rows 1..m in order; a row whose entry is
    // zero cannot qualify, so the test over the rows with non-zero entries,
    // in the same order, has the same result. The exchange that follows reuses the rows.
    write_row_entries(kp + 1);
    exchanger_.find_column_nonzeros(data_, row_capacity_, last_row, kp);
    std::int32_t count = 0;
    const std::int32_t* rows = exchanger_.nonzero_constraint_rows(m_, count);
    simp2(data_, m_, n_, row_capacity_, col_capacity_, rows, count, kp, ip, ratio);
  }

  // The exchange at (ip, kp) over rows 1..last_row + 1, with the row copies
  // brought up to date.
  bool exchange(std::int32_t last_row, std::int32_t ip, std::int32_t kp) {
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
    return true;
  }

  void convert_column(std::int32_t kp) {
    t_(m_ + 2, kp + 1) = t_(m_ + 2, kp + 1) + Real(1);
    for (std::int32_t r = 1; r <= m_ + 2; ++r) t_(r, kp + 1) = -t_(r, kp + 1);
    copy_row_entries(kp + 1);
  }

  void remove_candidate(std::int32_t kp) {
    objective_row_.remove(kp);
    work_row_.remove(kp);
  }

  void end_work_row() {
    // The work row changes no more: the tableau gets it whole.
    for (std::int32_t c = 1; c <= n_ + 1; ++c) t_(m_ + 2, c) = work_row_.value(c);
    work_live_ = false;
  }

  void negate_row(std::int32_t i) {
    for (std::int32_t c = 1; c <= n_ + 1; ++c) t_(i + 1, c) = -t_(i + 1, c);
  }

  Real phase_value(bool phase_one) const {
    return phase_one ? work_row_.value(1) : objective_row_.value(1);
  }

  // Writes the row copies into the tableau.
  void finish() {
    for (std::int32_t c = 1; c <= n_ + 1; ++c) write_row_entries(c);
  }

 private:
  void fill_work_row_from_patterns(std::int32_t le) {
    // Adding a zero leaves a sum as it is, up to the sign of a zero sum, so
    // only the entries in the rows' patterns are added; taking the rows in
    // increasing order adds each column's entries in the same order as the
    // plain sum down the column.
    std::vector<Real> sums(static_cast<std::size_t>(n_) + 2, Real(0));
    const std::int32_t words = exchanger_.words_per_row();
    for (std::int32_t i = le + 1; i <= m_; ++i) {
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

  // Copies tableau column c of the objective row (and of the work row while
  // phase one runs) into the row copies.
  void copy_row_entries(std::int32_t c) {
    objective_row_.set(c, t_(1, c));
    if (work_live_) work_row_.set(c, t_(m_ + 2, c));
  }

  // The other way: the copies' entries of tableau column c into the tableau.
  void write_row_entries(std::int32_t c) {
    t_(1, c) = objective_row_.value(c);
    if (work_live_) t_(m_ + 2, c) = work_row_.value(c);
  }

  Real* data_;
  TableauRef<Real> t_;
  std::int32_t m_;
  std::int32_t n_;
  std::int32_t row_capacity_;
  std::int32_t col_capacity_;
  bool work_live_ = false;  // the work row takes part (phase one)

  SparseExchange<Real> exchanger_;
  // Copies of rows 1 and m + 2 that answer the signed column search.
  SearchedRow<Real> objective_row_;
  SearchedRow<Real> work_row_;
};

}  // namespace quarn::detail
