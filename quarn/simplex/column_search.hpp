// The entering-column search shared by simp1 and simplx: the largest entry
// of one row over a list of column indices, earliest list entry first among
// equal maxima. The row is read through a function of the column index, so
// that the same comparisons run on the tableau row itself or on a contiguous
// copy of it.
#pragma once

#include <cmath>
#include <cstdint>

namespace quarn::detail {

// entry(c) is the row's entry in column index c. An empty list reports
// best_col 0 and best_value 0.
template <typename Real, typename Entry>
void largest_entry(Entry entry, const std::int32_t* col_list, std::int32_t list_count, std::int32_t abs_mode,
                   std::int32_t& best_col, Real& best_value) {
  if (list_count <= 0) {
    // No column left to enter: the callers read a best entry of 0.
    best_col = 0;
    best_value = 0;
    return;
  }
  best_col = col_list[0];
  best_value = entry(best_col);
  for (std::int32_t k = 1; k < list_count; ++k) {
    const std::int32_t c = col_list[k];
    const Real x = entry(c);
    // The test value is a difference rounded to Real and compared with 0, so
    // an entry wins only when it exceeds the best so far after rounding.
    const Real test = abs_mode == 0 ? static_cast<Real>(x - best_value)
                                    : static_cast<Real>(std::abs(x) - std::abs(best_value));
    if (test > 0) {
      best_value = x;
      best_col = c;
    }
  }
}

// The signed search of largest_entry over a contiguous row copy
// (row[c + 1] is the entry of column index c), by a different route with the
// same result. In signed mode an entry wins when x - best > 0 after rounding;
// with gradual underflow x - best is 0 only when x == best and positive only
// when x > best, and both are false when either is NaN, so the test is
// x > best. The result is then the first list entry equal to the largest
// value (compared with ==, so zeros of either sign are equal), unless the
// first entry is NaN, which nothing can beat. The largest value is found
// first with four independent maxima, which needs no order, then the first
// entry equal to it.
template <typename Real>
void largest_entry_signed(const Real* row, const std::int32_t* col_list, std::int32_t list_count,
                          std::int32_t& best_col, Real& best_value) {
  if (list_count <= 0) {
    best_col = 0;
    best_value = 0;
    return;
  }
  best_col = col_list[0];
  best_value = row[best_col + 1];
  if (std::isnan(best_value)) return;
  Real top[4] = {best_value, best_value, best_value, best_value};
  std::int32_t k = 1;
  for (; k + 4 <= list_count; k += 4) {
    for (int lane = 0; lane < 4; ++lane) {
      const Real x = row[col_list[k + lane] + 1];
      top[lane] = x > top[lane] ? x : top[lane];
    }
  }
  for (; k < list_count; ++k) {
    const Real x = row[col_list[k] + 1];
    top[0] = x > top[0] ? x : top[0];
  }
  Real largest = top[0];
  for (int lane = 1; lane < 4; ++lane) largest = top[lane] > largest ? top[lane] : largest;
  if (!(largest > best_value)) return;  // the first entry is (equal to) the largest
  for (k = 1; k < list_count; ++k) {
    const std::int32_t c = col_list[k];
    if (row[c + 1] == largest) {
      best_col = c;
      best_value = row[c + 1];
      return;
    }
  }
}

}  // namespace quarn::detail
