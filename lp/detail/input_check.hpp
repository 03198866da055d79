// The checks at the start of a call, before the run: whether the call can be
// carried out within its tableau and lists, and which right-hand sides are
// negative. Shared by simplx, simplx_phase_two, block_simplx and the tests'
// reference method, so that every call starts alike.
#pragma once

#include <cstdint>
#include <vector>

namespace lp::detail {

// Why a call of m rows and n variables cannot be carried out within its
// tableau and lists, or nullptr when it can.
const char* refusal_reason(const void* tableau, std::int32_t m, std::int32_t n, std::int32_t row_capacity,
                           std::int32_t col_capacity, std::int32_t le_count, std::int32_t ge_count,
                           std::int32_t eq_count, const std::int32_t* nonbasic, const std::int32_t* basic);

// The constraint rows i in 1..m whose right-hand side rhs(i) is below zero,
// increasing.
template <typename Rhs>
std::vector<std::int32_t> negative_rhs_rows(std::int32_t m, Rhs rhs) {
  std::vector<std::int32_t> rows;
  for (std::int32_t i = 1; i <= m; ++i)
    if (rhs(i) < 0) rows.push_back(i);
  return rows;
}

}  // namespace lp::detail
