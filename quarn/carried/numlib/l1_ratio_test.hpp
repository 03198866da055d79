// The ratio test of L1, with the pass-through of rows: the choice of the
// pivot row in entering column q.
//
// The candidates are the rows r0..m whose entry in column q exceeds tol; their
// ratios value(i) / T(i, q) go to ratios(1..k) and their row numbers to
// rows(1..k), in increasing row order. The smallest ratio is taken (the
// earliest list position wins ties) and removed from the list by moving the
// last entry into its place, so later choices scan the changed order. If the
// entering column's cost still exceeds twice the pivot candidate by more than
// tol, moving past that vertex keeps lowering the objective: the row is passed
// through (its residual changes sign: row and label negated over c0..n + 1,
// costs updated) and the next smallest ratio is tried.
//
// The caller must guarantee that ratios and rows hold at least m - r0 + 1
// entries (1-based views of L1's b and w).
#pragma once

#include <cstdint>

#include "quarn/carried/numlib/l1_tableau.hpp"

namespace quarn::l1_detail {

enum class RatioOutcome {
  pivot_row,       // `row` is the pivot row
  no_row,          // no candidate is left
  ratio_too_large  // every remaining candidate ratio is 1.0e38 or larger
};

struct RatioChoice {
  RatioOutcome outcome;
  std::int32_t row;  // meaningful for pivot_row only
};

RatioChoice choose_pivot_row(const L1Tableau& t, std::int32_t c0, std::int32_t r0, std::int32_t q, double tol,
                             double* ratios, std::int32_t* rows);

}  // namespace quarn::l1_detail
