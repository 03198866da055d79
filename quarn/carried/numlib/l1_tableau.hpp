// The working tableau of L1 and the whole-row and whole-column operations the
// method is made of: sign flips, exchanges and the pivot.
//
// L1Tableau is a view of the caller's R x C array, column by column, with
// 1-based indices: at(i, j) is T[(i - 1) + (j - 1) * R]. m and n are the
// problem's equation and unknown counts, so row m + 1 holds the marginal
// costs, row R the column labels, column n + 1 the basic values and column C
// the row labels. The caller must keep every index inside 1..R and 1..C.
//
// Internal to the numerical library; callers use L1 from l1.hpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace quarn::l1_detail {

struct L1Tableau {
  double* cells;
  std::int32_t m;
  std::int32_t n;
  std::int32_t R;
  std::int32_t C;

  double& at(std::int32_t i, std::int32_t j) const {
    return cells[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(R)];
  }
  double& cost(std::int32_t j) const { return at(m + 1, j); }
  double& value(std::int32_t i) const { return at(i, n + 1); }
  double& row_label(std::int32_t i) const { return at(i, C); }
  double& column_label(std::int32_t j) const { return at(R, j); }

  // A column whose label magnitude is at most n stands for an unknown.
  bool column_holds_unknown(std::int32_t j) const {
    const double label = column_label(j);
    return (label < 0 ? -label : label) <= static_cast<double>(n);
  }

  // Changes the sign of T(i, j) for j = first..last.
  void negate_row(std::int32_t i, std::int32_t first, std::int32_t last) const {
    for (std::int32_t j = first; j <= last; ++j) at(i, j) = -at(i, j);
  }

  // Changes the sign of the whole column, cost and label included.
  void negate_column(std::int32_t j) const {
    for (std::int32_t i = 1; i <= R; ++i) at(i, j) = -at(i, j);
  }

  // Exchanges columns j1 and j2 over all rows 1..R.
  void exchange_columns(std::int32_t j1, std::int32_t j2) const {
    for (std::int32_t i = 1; i <= R; ++i) std::swap(at(i, j1), at(i, j2));
  }

  // Exchanges rows i1 and i2 over columns first..last.
  void exchange_rows(std::int32_t i1, std::int32_t i2, std::int32_t first, std::int32_t last) const {
    for (std::int32_t j = first; j <= last; ++j) std::swap(at(i1, j), at(i2, j));
  }
};

// Pivots on T(r, q) over rows 1..m + 1 and columns c0..n + 1 (the cost row
// takes part; the label row and the label column do not), then exchanges the
// labels T(r, C) and T(R, q). T(r, q) must not be zero.
void pivot(const L1Tableau& t, std::int32_t c0, std::int32_t r, std::int32_t q);

}  // namespace quarn::l1_detail
