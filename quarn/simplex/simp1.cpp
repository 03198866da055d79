// Entering-column search: the largest entry of one tableau row over a list of
// column indices.
#include <cmath>

#include "quarn/simplex/simplex.hpp"
#include "quarn/simplex/tableau_ref.hpp"

namespace quarn {

template <typename Real>
void simp1(const Real* tableau, std::int32_t row_capacity, std::int32_t /*col_capacity*/, std::int32_t mm,
           const std::int32_t* col_list, std::int32_t list_count, std::int32_t abs_mode, std::int32_t& best_col,
           Real& best_value) {
  if (list_count <= 0) {
    // No column left to enter: the callers read a best entry of 0.
    best_col = 0;
    best_value = 0;
    return;
  }
  const detail::TableauRef<const Real> t(tableau, row_capacity);
  best_col = col_list[0];
  best_value = t(mm + 1, best_col + 1);
  for (std::int32_t k = 1; k < list_count; ++k) {
    const std::int32_t c = col_list[k];
    const Real x = t(mm + 1, c + 1);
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

// The template body is visible only here, so callers can link just the types instantiated below.
template void simp1<float>(const float*, std::int32_t, std::int32_t, std::int32_t, const std::int32_t*,
                           std::int32_t, std::int32_t, std::int32_t&, float&);
template void simp1<double>(const double*, std::int32_t, std::int32_t, std::int32_t, const std::int32_t*,
                            std::int32_t, std::int32_t, std::int32_t&, double&);

}  // namespace quarn
