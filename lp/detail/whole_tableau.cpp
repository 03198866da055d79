#include "lp/detail/whole_tableau.hpp"

#include <cstdint>
#include <vector>

#include "lp/simplex.hpp"

namespace lp::detail {

template <typename Real>
void WholeTableau<Real>::start() {
  exchanger_.track_rows(data_, row_capacity_, m_, n_);
  objective_row_.assign(&t_(1, 1), row_capacity_, n_);
}

template <typename Real>
void WholeTableau<Real>::fill_work_row(std::int32_t le) {
  work_live_ = true;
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

template <typename Real>
void WholeTableau<Real>::entering_column(bool work, const std::vector<std::int32_t>& candidates, std::int32_t& kp,
                                         Real& v) {
  SearchedRow<Real>& row = work ? work_row_ : objective_row_;
  row.best(candidates.empty() ? 0 : candidates.front(), kp, v);
}

template <typename Real>
void WholeTableau<Real>::largest_magnitude_column(std::int32_t row, const std::vector<std::int32_t>& candidates,
                                                  std::int32_t& kp, Real& v) const {
  simp1(data_, row_capacity_, col_capacity_, row, candidates.data(), static_cast<std::int32_t>(candidates.size()), 1,
        kp, v);
}

template <typename Real>
void WholeTableau<Real>::ratio_test(std::int32_t last_row, std::int32_t kp, std::int32_t& ip, Real& ratio) {
  // The plain method tests the rows 1..m in order; a row whose entry is zero
  // cannot qualify, so the test over the rows with non-zero entries, in the
  // same order, has the same result. The exchange that follows reuses the
  // rows.
  write_row_entries(kp + 1);
  exchanger_.find_column_nonzeros(data_, row_capacity_, last_row, kp);
  std::int32_t count = 0;
  const std::int32_t* rows = exchanger_.nonzero_constraint_rows(m_, count);
  simp2(data_, m_, n_, row_capacity_, col_capacity_, rows, count, kp, ip, ratio);
}

template <typename Real>
bool WholeTableau<Real>::exchange(std::int32_t last_row, std::int32_t ip, std::int32_t kp) {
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

template <typename Real>
void WholeTableau<Real>::convert_column(std::int32_t kp) {
  t_(m_ + 2, kp + 1) = t_(m_ + 2, kp + 1) + Real(1);
  for (std::int32_t r = 1; r <= m_ + 2; ++r) t_(r, kp + 1) = -t_(r, kp + 1);
  copy_row_entries(kp + 1);
}

template <typename Real>
void WholeTableau<Real>::end_work_row() {
  // The work row changes no more: the tableau gets it whole.
  for (std::int32_t c = 1; c <= n_ + 1; ++c) t_(m_ + 2, c) = work_row_.value(c);
  work_live_ = false;
}

template <typename Real>
void WholeTableau<Real>::negate_row(std::int32_t i) {
  for (std::int32_t c = 1; c <= n_ + 1; ++c) t_(i + 1, c) = -t_(i + 1, c);
}

template <typename Real>
void WholeTableau<Real>::finish() {
  for (std::int32_t c = 1; c <= n_ + 1; ++c) write_row_entries(c);
}

template class WholeTableau<float>;
template class WholeTableau<double>;

}  // namespace lp::detail
