// The plain form of simplx's method, the tests' reference: every exchange
// rewrites its whole rectangle (the dense exchange) and every column search
// and ratio test reads the tableau itself. simplx, which rewrites only what
// an exchange can change, must give the same outcome, basis lists, input
// report and tableau, up to the sign of zeros (lp/detail/exchange.hpp says
// why).
#pragma once

#include "lp/simplex.hpp"

namespace simplex_testing {

// lp::simplx's call, checks included, on the plain storage. Defined for
// float and double.
template <typename Real>
lp::SimplexResult reference_simplx(const lp::Tableau<Real>& tableau, lp::RowKinds kinds, lp::Basis basis,
                                   const lp::SimplexOptions<Real>& options = {});

}  // namespace simplex_testing
