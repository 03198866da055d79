// Dense two-phase tableau simplex: simplx and its pivot routines simp1, simp2
// and simp3.
//
// The tableau of m = rows constraint rows and n = vars variables is column by
// column with leading dimension row_capacity; T(r, c) (both from 1) lies at
// data[(c - 1) * row_capacity + (r - 1)]. Row 1 is the objective row (to be
// maximised), constraint i lives in row i + 1, row m + 2
// is phase one's work row; column 1 holds constants, column k + 1 the
// variable that nonbasic(k) names. Constraint rows hold the coefficients with
// their signs reversed; right-hand sides must be >= 0.
//
// The routines are templates on the number type: float rounds to 32 bits at
// every operation (the build has no FMA contraction), which makes a solve
// reproducible to the bit; double uses the same rules, for a re-solve in
// higher precision. The tolerances are the 32-bit constants 1.0e-4f (end of
// phase one) and 1.0e-6f (ratio-test qualification); the double routines use
// these float values widened, so the two differ only in the precision of
// their arithmetic.
//
// Caller's guarantees: row_capacity >= m + 2, col_capacity >= n + 1,
// counts >= 0, and the basis lists hold n (nonbasic) and m (basic)
// entries. simplx checks the capacities and counts before anything else
// (check_input): a call that breaks them is refused, with outcome -1 and the
// reason in the result, without touching the tableau or the lists. Row-kind
// counts that do not add up to the row count are not refused: the result says
// so and the call goes on (rows past the row count are never used). A
// negative right-hand side is not refused either: the result lists its row and
// the call goes on from the tableau as given.
//
// The routines write nothing on any stream and read nothing: every finding
// about the input is in the result, for the caller to report.
//
// The work lists are sized from the counts and belong to the call, so the
// routines have no size limit of their own and are re-entrant. Besides them
// simplx keeps, for the call, a bit set per constraint row of the columns
// that may be non-zero in it: m x ceil((n + 1) / 64) 64-bit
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
#include <vector>

namespace lp {

// The outcome of a call that stopped because it made no more progress.
inline constexpr std::int32_t kOutcomeStalled = 2;

template <typename Real>
struct SimplexOptions {
  // Phase two stops when no objective-row entry exceeds this (0: when the
  // best entry is <= 0). Phase one is not affected.
  Real optimality_tolerance = 0;
};

// The caller's tableau (layout above): rows constraint rows and vars
// variables, in storage of row_capacity x col_capacity entries.
template <typename Real>
struct Tableau {
  Real* data = nullptr;
  std::int32_t rows = 0;
  std::int32_t vars = 0;
  std::int32_t row_capacity = 0;
  std::int32_t col_capacity = 0;
};

// How many constraint rows are of each kind: the le less-or-equal rows come
// first, then the ge greater-or-equal rows, then the eq equality rows.
struct RowKinds {
  std::int32_t le = 0;
  std::int32_t ge = 0;
  std::int32_t eq = 0;
};

// The basis lists: nonbasic(k) names the variable of column k + 1 (n
// entries), basic(i) the variable of constraint row i (m entries). Variables
// 1..n are the columns', n + i the slack, surplus or artificial of row i.
struct Basis {
  std::int32_t* nonbasic = nullptr;
  std::int32_t* basic = nullptr;
};

// What a call finds in its input before its first exchange.
struct InputReport {
  // Why the call cannot be carried out within its tableau and lists, or
  // nullptr. A refused call finds nothing else: the fields below are unset.
  const char* refusal = nullptr;
  // le + ge + eq is not the row count.
  bool counts_mismatch = false;
  // The constraint rows i (1..m) with T(i + 1, 1) < 0, increasing.
  std::vector<std::int32_t> negative_rhs_rows;

  bool refused() const { return refusal != nullptr; }
};

// The result of a call: outcome -1 when the call was refused, else as
// simplx states.
struct SimplexResult {
  std::int32_t outcome = -1;
  InputReport input;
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
           std::int32_t col_capacity, const std::int32_t* row_list, std::int32_t list_count, std::int32_t pivot_col,
           std::int32_t& pivot_row, Real& min_ratio);

// Exchange at (pivot_row, pivot_col) over rows 1..last_row + 1 and columns
// 1..last_col + 1; everything else is left untouched. The pivot entry must be
// non-zero.
template <typename Real>
void simp3(Real* tableau, std::int32_t row_capacity, std::int32_t col_capacity, std::int32_t last_row,
           std::int32_t last_col, std::int32_t pivot_row, std::int32_t pivot_col);

// The checks that simplx makes before anything else, in this order: the
// counts are not negative, the capacities hold the tableau, the tableau and
// the lists the counts need are given (else refused); then whether the
// row-kind counts add up and which right-hand sides are negative. Reads the
// tableau only when the call is not refused.
template <typename Real>
InputReport check_input(const Tableau<Real>& tableau, RowKinds kinds, Basis basis);

// Maximises row 1 subject to the rows of each kind (in that order). outcome:
// 0 optimum (T(1, 1) is the maximum), 1 unbounded, -1 infeasible or refused,
// 2 given up: the running phase's objective did not rise for
// 10 (m + n) + 1000 exchanges in a row, or the phase took 50 times that
// many exchanges in all (a cycle whose rounding raises the objective by an
// ulp a round), so the pivot rules were going round in circles; the tableau
// and lists then hold the state reached. result.input is check_input's
// report.
template <typename Real>
SimplexResult simplx(const Tableau<Real>& tableau, RowKinds kinds, Basis basis,
                     const SimplexOptions<Real>& options = {});

// Phase two alone, from the basis that the lists name and the tableau holds
// (a warm start): for a program of less-or-equal rows only whose tableau is
// the end of an earlier call, with its objective row rewritten for new
// costs. The right-hand sides are those of a feasible basis, so phase one is
// not needed; the lists are read, not reset, and every column is a
// candidate. A right-hand side below zero ends the call with outcome -1
// before any exchange (input.negative_rhs_rows names the rows). Otherwise
// the outcome and checks are simplx's; the steps are those of simplx's phase
// two from that tableau. Instantiated for double.
template <typename Real>
SimplexResult simplx_phase_two(const Tableau<Real>& tableau, Basis basis, const SimplexOptions<Real>& options = {});

}  // namespace lp
