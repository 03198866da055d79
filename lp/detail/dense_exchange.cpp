// The dense exchange: every entry of the selected rectangle, down columns.
//
// First the pivot column is scaled by the reciprocal of the pivot, then every
// other column is updated from its pivot-row entry, and that entry is
// rewritten last. Each entry is formed from the same operands as in the
// row-by-row statement of the exchange (the scaled pivot-column entry of its
// row and the old pivot-row entry of its column), so the result is the same
// to the bit.
#include "lp/detail/exchange.hpp"
#include "lp/detail/tableau_ref.hpp"

namespace lp::detail {

namespace {

// col[i] -= a * pivot_col[i] for i in [begin, end).
template <typename Real>
void subtract_multiple(Real* __restrict col, const Real* __restrict pivot_col, Real a, std::int32_t begin,
                       std::int32_t end) {
  for (std::int32_t i = begin; i < end; ++i) col[i] = col[i] - a * pivot_col[i];
}

template <typename Real>
void scale(Real* col, Real factor, std::int32_t begin, std::int32_t end) {
  for (std::int32_t i = begin; i < end; ++i) col[i] = col[i] * factor;
}

}  // namespace

template <typename Real>
void dense_exchange(Real* tableau, std::int32_t row_capacity, std::int32_t last_row, std::int32_t last_col,
                    std::int32_t pivot_row, std::int32_t pivot_col) {
  const TableauRef<Real> t(tableau, row_capacity);
  // Zero-based row offsets inside a column: the pivot row, and the end of the
  // rows 1..last_row + 1 that take part.
  const std::int32_t ip = pivot_row;
  const std::int32_t rows_end = last_row + 1;
  const std::int32_t kc = pivot_col + 1;

  Real* pcol = t.column(kc);
  const Real piv = static_cast<Real>(Real(1) / pcol[ip]);
  scale(pcol, piv, 0, ip);
  scale(pcol, piv, ip + 1, rows_end);

  for (std::int32_t c = 1; c <= last_col + 1; ++c) {
    if (c == kc) continue;
    Real* col = t.column(c);
    const Real a = col[ip];
    subtract_multiple(col, pcol, a, 0, ip);
    subtract_multiple(col, pcol, a, ip + 1, rows_end);
    col[ip] = -a * piv;
  }
  pcol[ip] = piv;
}

template void dense_exchange<float>(float*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
template void dense_exchange<double>(double*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);

}  // namespace lp::detail
