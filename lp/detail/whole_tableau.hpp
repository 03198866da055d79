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
//
// Compiled once, in whole_tableau.cpp, for float and double.
#pragma once

#include <cstdint>
#include <vector>

#include "lp/detail/column_search.hpp"
#include "lp/detail/exchange.hpp"
#include "lp/detail/tableau_ref.hpp"

namespace lp::detail {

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

  void start();
  void fill_work_row(std::int32_t le);
  void entering_column(bool work, const std::vector<std::int32_t>& candidates, std::int32_t& kp, Real& v);
  void largest_magnitude_column(std::int32_t row, const std::vector<std::int32_t>& candidates, std::int32_t& kp,
                                Real& v) const;
  void ratio_test(std::int32_t last_row, std::int32_t kp, std::int32_t& ip, Real& ratio);
  // The exchange at (ip, kp) over rows 1..last_row + 1, with the row copies
  // brought up to date.
  bool exchange(std::int32_t last_row, std::int32_t ip, std::int32_t kp);
  void convert_column(std::int32_t kp);
  void remove_candidate(std::int32_t kp) {
    objective_row_.remove(kp);
    work_row_.remove(kp);
  }
  void end_work_row();
  void negate_row(std::int32_t i);
  Real phase_value(bool phase_one) const { return phase_one ? work_row_.value(1) : objective_row_.value(1); }
  // Writes the row copies into the tableau.
  void finish();

 private:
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

extern template class WholeTableau<float>;
extern template class WholeTableau<double>;

}  // namespace lp::detail
