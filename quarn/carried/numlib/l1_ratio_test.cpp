// The ratio test of L1 with the pass-through of rows.
#include "quarn/carried/numlib/l1_ratio_test.hpp"

namespace quarn::l1_detail {
namespace {

// Ratios at or beyond this are never chosen: the data are assumed scaled so
// that every useful ratio stays below it.
constexpr double ratio_limit = 1.0e38;

// Fills the candidate list (1-based) with the rows r0..m whose entry in
// column q exceeds tol, and returns its length.
std::int32_t build_candidates(const L1Tableau& t, std::int32_t r0, std::int32_t q, double tol, double* ratios,
                              std::int32_t* rows) {
  std::int32_t count = 0;
  for (std::int32_t i = r0; i <= t.m; ++i) {
    const double entry = t.at(i, q);
    if (entry > tol) {
      ++count;
      ratios[count - 1] = t.value(i) / entry;
      rows[count - 1] = i;
    }
  }
  return count;
}

// Position (1-based) of the smallest ratio strictly below the limit, the
// earliest on ties; 0 when there is none.
std::int32_t smallest_ratio_position(const double* ratios, std::int32_t count) {
  double smallest = ratio_limit;
  std::int32_t position = 0;
  for (std::int32_t k = 1; k <= count; ++k) {
    if (ratios[k - 1] < smallest) {
      smallest = ratios[k - 1];
      position = k;
    }
  }
  return position;
}

// Moves row r past its vertex: its residual changes sign, so the costs lose
// twice the row and the row and its label are negated.
void pass_through(const L1Tableau& t, std::int32_t c0, std::int32_t r) {
  for (std::int32_t j = c0; j <= t.n + 1; ++j) {
    const double entry = t.at(r, j);
    t.cost(j) = t.cost(j) - 2.0 * entry;
    t.at(r, j) = -entry;
  }
  t.row_label(r) = -t.row_label(r);
}

}  // namespace

RatioChoice choose_pivot_row(const L1Tableau& t, std::int32_t c0, std::int32_t r0, std::int32_t q, double tol,
                             double* ratios, std::int32_t* rows) {
  std::int32_t count = build_candidates(t, r0, q, tol, ratios, rows);
  while (count > 0) {
    const std::int32_t position = smallest_ratio_position(ratios, count);
    if (position == 0) return {RatioOutcome::ratio_too_large, 0};

    const std::int32_t r = rows[position - 1];
    ratios[position - 1] = ratios[count - 1];
    rows[position - 1] = rows[count - 1];
    --count;

    const double p = t.at(r, q);
    if (t.cost(q) - p - p <= tol) return {RatioOutcome::pivot_row, r};
    pass_through(t, c0, r);
  }
  return {RatioOutcome::no_row, 0};
}

}  // namespace quarn::l1_detail
