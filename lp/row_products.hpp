// Products of rows with one vector, four rows at a time.
#pragma once

#include <cstddef>

namespace lp {

// out[i] = row(i) . v over n entries for i < count, each sum taken from 0 in
// the order of the entries: four rows at a time, so that their sums do not
// wait on each other, with the same additions as one row at a time.
template <class Row>
void multiply_rows(std::size_t count, std::size_t n, const double* v, const Row& row, double* out) {
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const double* a0 = row(i);
    const double* a1 = row(i + 1);
    const double* a2 = row(i + 2);
    const double* a3 = row(i + 3);
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (std::size_t k = 0; k < n; ++k) {
      s0 += a0[k] * v[k];
      s1 += a1[k] * v[k];
      s2 += a2[k] * v[k];
      s3 += a3[k] * v[k];
    }
    out[i] = s0;
    out[i + 1] = s1;
    out[i + 2] = s2;
    out[i + 3] = s3;
  }
  for (; i < count; ++i) {
    const double* a = row(i);
    double sum = 0;
    for (std::size_t k = 0; k < n; ++k) sum += a[k] * v[k];
    out[i] = sum;
  }
}

}  // namespace lp
