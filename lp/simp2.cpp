// Leaving-row search: the minimum-ratio test in one column, with a fixed rule
// for exact ties.
#include "lp/detail/tableau_ref.hpp"
#include "lp/simplex.hpp"

namespace lp {

namespace {

// The ratio -T(r + 1, col + 1) / T(r + 1, kp + 1), rounded to Real.
template <typename Real>
Real row_ratio(const detail::TableauRef<const Real>& t, std::int32_t r, std::int32_t col, std::int32_t kp) {
  return static_cast<Real>(-t(r + 1, col + 1) / t(r + 1, kp + 1));
}

// The tie rule: compares the ratios of rows p (the current pivot row) and r
// over the structural columns 1..var_count in order; r wins when its ratio is
// smaller at the first column where the two differ. Identical rows keep p.
template <typename Real>
bool later_row_wins_tie(const detail::TableauRef<const Real>& t, std::int32_t var_count, std::int32_t p, std::int32_t r,
                        std::int32_t kp) {
  for (std::int32_t k = 1; k <= var_count; ++k) {
    const Real qp = row_ratio(t, p, k, kp);
    const Real q0 = row_ratio(t, r, k, kp);
    if (q0 != qp) return q0 < qp;
  }
  return false;
}

}  // namespace

template <typename Real>
void simp2(const Real* tableau, std::int32_t /*row_count*/, std::int32_t var_count, std::int32_t row_capacity,
           std::int32_t /*col_capacity*/, const std::int32_t* row_list, std::int32_t list_count, std::int32_t pivot_col,
           std::int32_t& pivot_row, Real& min_ratio) {
  const detail::TableauRef<const Real> t(tableau, row_capacity);
  const std::int32_t kp = pivot_col;
  // A row limits the step only by an entry clearly below zero.
  const Real limit = -detail::kPivotTolerance<Real>;
  pivot_row = 0;

  std::int32_t k = 0;
  while (k < list_count && !(t(row_list[k] + 1, kp + 1) < limit)) ++k;
  if (k == list_count) return;

  pivot_row = row_list[k];
  min_ratio = row_ratio(t, pivot_row, 0, kp);
  for (++k; k < list_count; ++k) {
    const std::int32_t r = row_list[k];
    if (!(t(r + 1, kp + 1) < limit)) continue;
    const Real q = row_ratio(t, r, 0, kp);
    if (q < min_ratio) {
      pivot_row = r;
      min_ratio = q;
    } else if (q == min_ratio && later_row_wins_tie(t, var_count, pivot_row, r, kp)) {
      pivot_row = r;
    }
  }
}

template void simp2<float>(const float*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::int32_t*,
                           std::int32_t, std::int32_t, std::int32_t&, float&);
template void simp2<double>(const double*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::int32_t*,
                            std::int32_t, std::int32_t, std::int32_t&, double&);

}  // namespace lp
