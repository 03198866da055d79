// The plain form of simplx's method, the tests' reference: every exchange
// rewrites its whole rectangle (the dense exchange) and every
// column search and ratio test reads the tableau itself. simplx, which
// rewrites only what an exchange can change, must give the same outcome,
// basis lists, console output and tableau, up to the sign of zeros
// (lp/detail/exchange.hpp says why).
#pragma once

#include <cstdint>

#include "lp/simplex.hpp"

namespace simplex_testing {

// simplx's call, checks and console output included, on the plain storage.
// Defined for float and double.
template <typename Real>
void reference_simplx(Real* tableau, std::int32_t row_count, std::int32_t var_count, std::int32_t row_capacity,
                      std::int32_t col_capacity, std::int32_t le_count, std::int32_t ge_count, std::int32_t eq_count,
                      std::int32_t& outcome, std::int32_t* nonbasic, std::int32_t* basic,
                      const quarn::SimplexOptions<Real>& options = {});

}  // namespace simplex_testing
