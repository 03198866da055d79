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

}  // namespace quarn::detail
