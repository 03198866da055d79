/*
 * Checks the input of a simplex call, reports on the console what the check found, and passes
 * accepted input to lp::simplx. A refusal returns before anything else is printed or solved. Wrong
 * row-kind counts and negative right-hand sides are only reported, and the solve still runs.
 */
#include "quarn/simplex/simplx.hpp"

#include <cstdint>
#include <cstdio>

#include "quarn/output/console_pause.hpp"
#include "quarn/output/free_form.hpp"

namespace quarn {

namespace {

template <typename Real>
void write_refusal(const lp::Tableau<Real>& tableau, const char* reason) {
  // Flushed first, so that buffered output comes out ahead of the standard error line when both go
  // to one terminal.
  std::fflush(stdout);
  std::fprintf(stderr, "simplx: %s (rows %d, variables %d, row capacity %d, column capacity %d); nothing solved\n",
               reason, static_cast<int>(tableau.rows), static_cast<int>(tableau.vars),
               static_cast<int>(tableau.row_capacity), static_cast<int>(tableau.col_capacity));
}

void write_var_count(std::int32_t vars) {
  write_statement(stdout, FreeFormStatement().integer(vars));
  std::fflush(stdout);
}

}  // namespace

template <typename Real>
lp::SimplexResult simplx(const lp::Tableau<Real>& tableau, lp::RowKinds kinds, lp::Basis basis,
                         const lp::SimplexOptions<Real>& options, VarCountLine line) {
  const lp::InputReport input = lp::check_input(tableau, kinds, basis);
  if (input.refused()) {
    write_refusal(tableau, input.refusal);
    return lp::SimplexResult{-1, input};
  }
  if (input.counts_mismatch) console_pause("bad input constraint counts in simplx");
  if (line == VarCountLine::written) write_var_count(tableau.vars);
  // Only the number of listed rows matters here: three negative right-hand sides give three
  // identical pauses.
  for (std::size_t k = 0; k < input.negative_rhs_rows.size(); ++k) console_pause("bad input tableau in simplx");
  return lp::simplx(tableau, kinds, basis, options);
}

// The template's body is visible only in this source file, so another Real needs its own
// instantiation here.
template lp::SimplexResult simplx<float>(const lp::Tableau<float>&, lp::RowKinds, lp::Basis,
                                         const lp::SimplexOptions<float>&, VarCountLine);
template lp::SimplexResult simplx<double>(const lp::Tableau<double>&, lp::RowKinds, lp::Basis,
                                          const lp::SimplexOptions<double>&, VarCountLine);

}  // namespace quarn
