/*
 * Selects the middle by partial ordering of its own copy.
 */
#include "evidence/median.hpp"

#include <algorithm>
#include <cstddef>

namespace evidence {

double median(std::vector<double> values) {
  const std::size_t half = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half), values.end());
  const double upper = values[half];
  if (values.size() % 2 == 1) return upper;
  // Everything before half is at most upper: 4, 1, 3, 2 gives upper 3, lower 2, median 2.5.
  const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half));
  return (lower + upper) / 2;
}

}  // namespace evidence
