// The exchange (pivot) that swaps the variable of one column with the basic
// variable of one row. It rewrites only the entries whose row and column both
// have a non-zero factor; the result equals the dense exchange of every entry
// up to the sign of zeros (see exchange.hpp).
#include "lp/detail/exchange.hpp"
#include "lp/simplex.hpp"

namespace lp {

template <typename Real>
void simp3(Real* tableau, std::int32_t row_capacity, std::int32_t /*col_capacity*/, std::int32_t last_row,
           std::int32_t last_col, std::int32_t pivot_row, std::int32_t pivot_col) {
  detail::SparseExchange<Real> exchange;
  exchange.exchange(tableau, row_capacity, last_row, last_col, pivot_row, pivot_col);
}

template void simp3<float>(float*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
template void simp3<double>(double*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                            std::int32_t);

}  // namespace lp
