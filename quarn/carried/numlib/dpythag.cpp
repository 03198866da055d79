/*
 * Divides by the larger magnitude before squaring: 3 and 4 give 4 * sqrt(1.5625) = 5.
 */
#include "quarn/carried/numlib/dpythag.hpp"

#include <cmath>

namespace quarn {

double dpythag(double a, double b) {
  const double p = std::fabs(a);
  const double q = std::fabs(b);
  if (p > q) {
    const double ratio = q / p;
    return p * std::sqrt(1.0 + ratio * ratio);
  }
  // Keeps 0 / 0 from yielding NaN.
  if (q == 0.0) return 0.0;
  const double ratio = p / q;
  return q * std::sqrt(1.0 + ratio * ratio);
}

}  // namespace quarn
