/*
 * Tests a call's counts, then its capacities, then its pointers, reading nothing through them, and
 * returns a string literal for the first test that fails.
 */
#include "lp/detail/input_check.hpp"

#include <cstdint>

namespace lp::detail {

const char* refusal_reason(const void* tableau, std::int32_t m, std::int32_t n, std::int32_t row_capacity,
                           std::int32_t col_capacity, std::int32_t le_count, std::int32_t ge_count,
                           std::int32_t eq_count, const std::int32_t* nonbasic, const std::int32_t* basic) {
  // Widened so that counts near the 32-bit limit cannot wrap.
  const std::int64_t rows_needed = static_cast<std::int64_t>(m) + 2;
  const std::int64_t cols_needed = static_cast<std::int64_t>(n) + 1;
  // Signs come first: m = -2 would need 0 rows and pass the capacity test below.
  if (m < 0 || n < 0) return "negative row or variable count";
  if (le_count < 0 || ge_count < 0 || eq_count < 0) return "negative constraint count";
  if (row_capacity < rows_needed) return "row capacity less than row count + 2";
  if (col_capacity < cols_needed) return "column capacity less than variable count + 1";
  if (tableau == nullptr) return "no tableau";
  // A list may be null when its count is 0; the tableau may not, since even m = n = 0 needs two
  // rows and one column.
  if ((n > 0 && nonbasic == nullptr) || (m > 0 && basic == nullptr)) return "no basis list";
  return nullptr;
}

}  // namespace lp::detail
