// Dense two-phase tableau simplex: simplx and its pivot routines simp1, simp2
// and simp3.
//
// The tableau is column by column with leading dimension row_capacity; T(r, c)
// (both from 1) lies at tableau[(c - 1) * row_capacity + (r - 1)]. Row 1 is the
// objective row (to be maximised), constraint i lives in row i + 1, row m + 2
// is phase one's work row; column 1 holds constants, column k + 1 the
// variable that nonbasic(k) names. Constraint rows hold the coefficients with
// their signs reversed; right-hand sides must be >= 0.
//
// The routines are templates on the number type: float is the routine of
// record, rounded to 32 bits at every operation (the build has no FMA
// contraction); double uses the same rules and serves quarn's re-solve. The
// tolerances are the 32-bit constants 1.0e-4f (end of phase one) and 1.0e-6f
// (ratio-test qualification); the double routines use these float values
// widened, so the two differ only in the precision of their arithmetic.
//
// Caller's guarantees: row_capacity >= row_count + 2, col_capacity >=
// var_count + 1, counts >= 0, and nonbasic / basic hold var_count /
// row_count entries. simplx checks the capacities and counts before anything
// else: a call that breaks them writes the reason on standard error, prints
// nothing on standard output and returns outcome -1 without touching the
// tableau or the lists. Row-kind counts that do not add up to row_count are not
// refused: they bring the console pause and the call goes on (rows past
// row_count are never used).
//
// Console: simplx writes the variable count line (12 characters,
// right-justified) unless options.print_var_count is false, and pauses on the
// console ("bad input constraint counts in simplx", "bad input tableau in
// simplx" once per negative right-hand side) as quarn's console pause does.
//
// The work lists are sized from the counts and belong to the call, so the
// routines have no size limit of their own and are re-entrant. Besides them
// simplx keeps, for the call, a bit set per constraint row of the columns
// that may be non-zero in it: row_count x ceil((var_count + 1) / 64) 64-bit
// words, about 1/32 of a float tableau.
//
// simp3 and simplx rewrite only the tableau entries that an exchange can
// change: an entry whose row has a zero pivot-column entry, or whose column
// has a zero pivot-row entry, keeps its value (see detail/exchange.hpp). The
// outcome, the basis lists and every tableau value are those of the plain
// method, which rewrites every entry (the tests keep it as their reference),
// except that a zero may carry the other sign; nothing in these routines or in
// their callers' reading of the result (comparisons, T(1, 1) and the
// right-hand sides printed with no sign on a value that rounds to zero)
// tells the two zeros apart.
//
// With an empty candidate column list (n = 0, or every column removed in
// phase one) simp1 reports no column (best_col 0, best_value 0): phase two
// then ends with outcome 0, and phase one goes on to its feasibility tests as
// if the best entry were 0; should those tests still ask for an entering
// column, there is none and the call ends with outcome -1, as when the ratio
// test finds no row.
#pragma once

#include <cstdint>

namespace quarn {

// The outcome of a call that stopped because it made no more progress.
inline constexpr std::int32_t kOutcomeStalled = 2;

template <typename Real>
struct SimplexOptions {
  // Phase two stops when no objective-row entry exceeds this (0: the rule of
  // record, stop when the best entry is <= 0). Phase one is not affected.
  Real optimality_tolerance = 0;
  // Print the variable count line at the start of the call.
  bool print_var_count = true;
};

// Largest entry of row mm + 1 over the listed columns (signed, or by
// magnitude when abs_mode is non-zero); the earliest list entry wins ties.
// best_value is the signed entry.
template <typename Real>
void simp1(const Real* tableau, std::int32_t row_capacity, std::int32_t col_capacity, std::int32_t mm,
           const std::int32_t* col_list, std::int32_t list_count, std::int32_t abs_mode, std::int32_t& best_col,
           Real& best_value);

// Minimum-ratio test in column pivot_col over the listed rows: a row qualifies
// by an entry below -1.0e-6, its ratio is -T(i+1, 1) / T(i+1, pivot_col+1)
// rounded to Real. pivot_row is 0 when no row qualifies (min_ratio is then
// not written). Exact ties go to the row whose ratios over columns
// 1..var_count are smaller at the first difference; identical rows keep the
// earlier one. row_count is accepted and not used.
template <typename Real>
void simp2(const Real* tableau, std::int32_t row_count, std::int32_t var_count, std::int32_t row_capacity,
           std::int32_t col_capacity, const std::int32_t* row_list, std::int32_t list_count,
           std::int32_t pivot_col, std::int32_t& pivot_row, Real& min_ratio);

// Exchange at (pivot_row, pivot_col) over rows 1..last_row + 1 and columns
// 1..last_col + 1; everything else is left untouched. The pivot entry must be
// non-zero.
template <typename Real>
void simp3(Real* tableau, std::int32_t row_capacity, std::int32_t col_capacity, std::int32_t last_row,
           std::int32_t last_col, std::int32_t pivot_row, std::int32_t pivot_col);

// Maximises row 1 subject to le_count less-or-equal, ge_count
// greater-or-equal and eq_count equality rows (in that order). outcome: 0
// optimum (T(1, 1) is the maximum), 1 unbounded, -1 infeasible, 2 given up:
// the running phase's objective did not rise for 10 (m + n) + 1000
// exchanges in a row, or the phase took 50 times that many exchanges in all
// (a cycle whose rounding raises the objective by an ulp a round), so the
// pivot rules were going round in circles; the tableau and lists then hold
// the state reached.
template <typename Real>
void simplx(Real* tableau, std::int32_t row_count, std::int32_t var_count, std::int32_t row_capacity,
            std::int32_t col_capacity, std::int32_t le_count, std::int32_t ge_count, std::int32_t eq_count,
            std::int32_t& outcome, std::int32_t* nonbasic, std::int32_t* basic,
            const SimplexOptions<Real>& options = {});

// Phase two alone, from the basis that nonbasic / basic name and the tableau
// holds (a warm start): for a program of row_count less-or-equal rows whose
// tableau is the end of an earlier call, with its objective row rewritten
// for new costs. The right-hand sides are those of a feasible basis, so
// phase one is not needed; the lists are read, not reset, and every column
// is a candidate. A right-hand side below zero ends the call with outcome -1
// before any exchange (no console pause). Otherwise the outcome, checks and
// variable count line are simplx's; the steps are those of simplx's phase
// two from that tableau. Instantiated for double.
template <typename Real>
void simplx_phase_two(Real* tableau, std::int32_t row_count, std::int32_t var_count, std::int32_t row_capacity,
                      std::int32_t col_capacity, std::int32_t& outcome, std::int32_t* nonbasic, std::int32_t* basic,
                      const SimplexOptions<Real>& options = {});

}  // namespace quarn
