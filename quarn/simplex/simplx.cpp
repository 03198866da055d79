// The two-phase tableau simplex on the caller's whole tableau: the checks of
// the call, the variable count line, and the run (two_phase_run.hpp) on the
// whole-tableau storage (whole_tableau.hpp).
#include <cstdint>
#include <cstdio>

#include "quarn/output/console_pause.hpp"
#include "quarn/output/free_form.hpp"
#include "quarn/simplex/simplex.hpp"
#include "quarn/simplex/two_phase_run.hpp"
#include "quarn/simplex/whole_tableau.hpp"

namespace quarn {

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
  std::fflush(stdout);
  std::fprintf(stderr,
               "simplx: %s (rows %d, variables %d, row capacity %d, column capacity %d); nothing solved\n",
               reason, static_cast<int>(m), static_cast<int>(n), static_cast<int>(row_capacity),
               static_cast<int>(col_capacity));
  return false;
}

}  // namespace

template <typename Real>
void simplx(Real* tableau, std::int32_t row_count, std::int32_t var_count, std::int32_t row_capacity,
            std::int32_t col_capacity, std::int32_t le_count, std::int32_t ge_count, std::int32_t eq_count,
            std::int32_t& outcome, std::int32_t* nonbasic, std::int32_t* basic, const SimplexOptions<Real>& options) {
  if (!call_is_sound(tableau, row_count, var_count, row_capacity, col_capacity, le_count, ge_count, eq_count,
                     nonbasic, basic)) {
    outcome = -1;
    return;
  }
  if (static_cast<std::int64_t>(le_count) + ge_count + eq_count != row_count)
    console_pause("bad input constraint counts in simplx");
  if (options.print_var_count) {
    write_statement(stdout, FreeFormStatement().integer(var_count));
    std::fflush(stdout);
  }

  detail::WholeTableau<Real> storage(tableau, row_count, var_count, row_capacity, col_capacity, options.sparse);
  detail::TwoPhaseRun<Real, detail::WholeTableau<Real>> run(storage, row_count, var_count, le_count, ge_count,
                                                            eq_count, nonbasic, basic, options);
  outcome = run.solve();
}

template void simplx<float>(float*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                            std::int32_t, std::int32_t, std::int32_t&, std::int32_t*, std::int32_t*,
                            const SimplexOptions<float>&);
template void simplx<double>(double*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                             std::int32_t, std::int32_t, std::int32_t&, std::int32_t*, std::int32_t*,
                             const SimplexOptions<double>&);

}  // namespace quarn
