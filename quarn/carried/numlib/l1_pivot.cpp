// The exchange step of L1: pivot on one tableau element.
#include "quarn/carried/numlib/l1_tableau.hpp"

namespace quarn::l1_detail {

void pivot(const L1Tableau& t, std::int32_t c0, std::int32_t r, std::int32_t q) {
  const double p = t.at(r, q);
  const std::int32_t last_column = t.n + 1;
  const std::int32_t last_row = t.m + 1;

  for (std::int32_t j = c0; j <= last_column; ++j) {
    if (j != q) t.at(r, j) = t.at(r, j) / p;
  }
  // Row r is already divided by p here, so d times it is what each other row must lose; the cost
  // row m + 1 is updated the same way.
  for (std::int32_t i = 1; i <= last_row; ++i) {
    if (i == r) continue;
    const double d = t.at(i, q);
    for (std::int32_t j = c0; j <= last_column; ++j) {
      if (j != q) t.at(i, j) = t.at(i, j) - d * t.at(r, j);
    }
  }
  // Column q waits until now because the loop above reads its old entries as the multipliers d;
  // with p = 4, an entry 2 becomes -0.5.
  for (std::int32_t i = 1; i <= last_row; ++i) {
    if (i != r) t.at(i, q) = -t.at(i, q) / p;
  }
  t.at(r, q) = 1.0 / p;

  std::swap(t.row_label(r), t.column_label(q));
}

}  // namespace quarn::l1_detail
