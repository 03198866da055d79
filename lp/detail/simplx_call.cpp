/*
 * Gates a simplex call before any solving. The argument checks come first and can refuse the call;
 * only a call that passes them reaches the constraint-count check and the optional count line. The
 * tableau and the lists are tested for null but never read here, so their contents go unchecked.
 */
#include "lp/detail/simplx_call.hpp"

#include <cstdint>
#include <cstdio>

#include "quarn/output/console_pause.hpp"
#include "quarn/output/free_form.hpp"

namespace quarn::detail {

namespace {

// Whether the call can be carried out within its tableau and lists; when it
// cannot, the reason is written on standard error.
bool call_is_sound(const void* tableau, std::int32_t m, std::int32_t n, std::int32_t row_capacity,
                   std::int32_t col_capacity, std::int32_t le_count, std::int32_t ge_count, std::int32_t eq_count,
                   const std::int32_t* nonbasic, const std::int32_t* basic) {
  // Widened so that counts near the 32-bit limit cannot wrap.
  const std::int64_t rows_needed = static_cast<std::int64_t>(m) + 2;
  const std::int64_t cols_needed = static_cast<std::int64_t>(n) + 1;
  const char* reason = nullptr;
  // The first failing test supplies the reason. With m = 3 and n = 2 the capacities must be at
  // least 5 rows and 3 columns. A null list passes when its count is zero, but a null tableau
  // never does.
  if (m < 0 || n < 0)
    reason = "negative row or variable count";
  else if (le_count < 0 || ge_count < 0 || eq_count < 0)
    reason = "negative constraint count";
  else if (row_capacity < rows_needed)
    reason = "row capacity less than row count + 2";
  else if (col_capacity < cols_needed)
    reason = "column capacity less than variable count + 1";
  else if (tableau == nullptr)
    reason = "no tableau";
  else if ((n > 0 && nonbasic == nullptr) || (m > 0 && basic == nullptr))
    reason = "no basis list";
  if (reason == nullptr) return true;
  // Pushes out buffered standard output first, so that the message follows it where both streams
  // share a destination.
  std::fflush(stdout);
  std::fprintf(stderr,
               "simplx: %s (rows %d, variables %d, row capacity %d, column capacity %d); nothing solved\n",
               reason, static_cast<int>(m), static_cast<int>(n), static_cast<int>(row_capacity),
               static_cast<int>(col_capacity));
  return false;
}

}  // namespace

bool begin_simplx_call(const void* tableau, std::int32_t m, std::int32_t n, std::int32_t row_capacity,
                       std::int32_t col_capacity, std::int32_t le_count, std::int32_t ge_count, std::int32_t eq_count,
                       const std::int32_t* nonbasic, const std::int32_t* basic, bool print_var_count) {
  if (!call_is_sound(tableau, m, n, row_capacity, col_capacity, le_count, ge_count, eq_count, nonbasic, basic))
    return false;
  // Unlike the checks above, a mismatch does not return false: counts 2, 1 and 1 with m = 3 pause,
  // then carry on. The cast on the first term makes the whole sum 64-bit.
  if (static_cast<std::int64_t>(le_count) + ge_count + eq_count != m)
    console_pause("bad input constraint counts in simplx");
  if (print_var_count) {
    write_statement(stdout, FreeFormStatement().integer(n));
    std::fflush(stdout);
  }
  return true;
}

}  // namespace quarn::detail
