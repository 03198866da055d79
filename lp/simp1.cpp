// Entering-column search: the largest entry of one tableau row over a list of
// column indices.
#include "lp/detail/column_search.hpp"
#include "lp/detail/tableau_ref.hpp"
#include "lp/simplex.hpp"

namespace lp {

// The indices here are one below the tableau's: mm = 0 reads row 1, the objective row, and mm = m
// + 1 reads row m + 2, phase one's work row. A listed column c is read at tableau column c + 1,
// which keeps the constants in column 1 out of the search.
template <typename Real>
void simp1(const Real* tableau, std::int32_t row_capacity, std::int32_t /*col_capacity*/, std::int32_t mm,
           const std::int32_t* col_list, std::int32_t list_count, std::int32_t abs_mode, std::int32_t& best_col,
           Real& best_value) {
  const detail::TableauRef<const Real> t(tableau, row_capacity);
  detail::largest_entry([&t, mm](std::int32_t c) { return t(mm + 1, c + 1); }, col_list, list_count, abs_mode, best_col,
                        best_value);
}

// The template body is in this source file, so callers can link only against the number types
// instantiated here.
template void simp1<float>(const float*, std::int32_t, std::int32_t, std::int32_t, const std::int32_t*, std::int32_t,
                           std::int32_t, std::int32_t&, float&);
template void simp1<double>(const double*, std::int32_t, std::int32_t, std::int32_t, const std::int32_t*, std::int32_t,
                            std::int32_t, std::int32_t&, double&);

}  // namespace lp
