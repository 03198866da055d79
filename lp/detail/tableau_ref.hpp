// One-based access to a column-by-column tableau, shared by the simplex
// routines, and the two tolerances they use.
//
// T(r, c), both counted from 1, lies at data[(c - 1) * row_capacity + (r - 1)];
// a column is contiguous, which is why the exchange runs down columns. The
// caller guarantees that every (r, c) it asks for lies inside the storage.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lp::detail {

// The tolerances are 32-bit constants. The double instantiation uses the same
// float values widened (1.0e-4f is 9.99999974737875e-05 as a double), so that
// the two instantiations differ only in the precision of their arithmetic.
template <typename Real>
inline constexpr Real kFeasibilityTolerance = static_cast<Real>(1.0e-4f);  // ends phase one
template <typename Real>
inline constexpr Real kPivotTolerance = static_cast<Real>(1.0e-6f);  // ratio-test qualification

template <typename Real>
class TableauRef {
 public:
  TableauRef(Real* data, std::int32_t row_capacity) : data_(data), row_capacity_(row_capacity) {}

  Real& operator()(std::int32_t r, std::int32_t c) const { return column(c)[r - 1]; }

  // The start of column c: element [r - 1] is T(r, c).
  Real* column(std::int32_t c) const { return data_ + static_cast<std::ptrdiff_t>(c - 1) * row_capacity_; }

 private:
  Real* data_;
  std::int32_t row_capacity_;
};

}  // namespace lp::detail
