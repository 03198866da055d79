// The penalised L1 fit solved through its dual with a bounded-variable dual
// simplex whose basis has one row per design column, not one per row.
//
// For rows r = 1..R with response y_r, columns j = 1..J with values x_rj
// (each times its scale) and penalties p_j >= 0, the fit
//     minimise  sum_r |y_r - x_r . b| + sum_j p_j |b_j|
// has the dual
//     maximise  y's  subject to  t_j = x_j's,  -p_j <= t_j <= p_j,  -1 <= s_r <= 1,
// a program of R + J boxed variables (t_j fixed at 0 where p_j = 0) and J
// equality rows x_j's - t_j = 0. Written as the minimisation of -y's, the
// slack basis (every t_j basic, every s_r at sign(y_r)) has multipliers 0 and
// reduced costs -y_r on the s_r, so it is dual feasible, and the dual simplex
// starts there. At an optimum the multipliers pi of the rows give the fit,
// b = -pi (b_j = 0 where t_j is basic, strictly inside its box), the s_r are
// the signs of the residuals (in between where the fit passes through row r),
// the reduced cost of s_r is minus the residual of row r, and y's equals the
// fit's minimum.
//
// The method:
// - the basis inverse is held explicitly (J x J, dense), updated by the pivot
//   of each exchange and recomputed from the columns for a new start, before
//   the true costs' phase (below) and every kRefactorPeriod exchanges, then
//   with the reduced costs and basic values from it; the recomputation
//   inverts only the m x m block of the m basic rows on the columns whose t_j
//   is not basic (the t_j's columns are unit columns);
// - the leaving row is the basic variable of largest infeasibility squared
//   over its steepest-edge weight, the squared norm of its inverse row (exact,
//   as the inverse is at hand);
// - the entering variable comes from the bound-flipping ratio test: every
//   variable is boxed, so the breakpoints of the dual objective along the row
//   are passed, flipping their variables to the other bound, as long as the
//   slope stays positive; among the breakpoints that tie with the one where
//   it turns negative the largest pivot enters (a step past that one would
//   lower the dual objective);
// - the costs are first perturbed by small pseudo-random amounts away from
//   zero, which breaks the ties of rows with zero residuals (tied levels,
//   exact fits) that make the ratio test cycle; from that optimum the true
//   costs are restored, every non-basic variable set to the bound its reduced
//   cost asks for, and the method goes on to the true optimum, which is
//   confirmed on basic values and reduced costs recomputed from the columns;
// - a basic variable whose row offers no entering candidate stays basic: a
//   fixed t_j of a column that depends linearly on other fixed columns (free
//   columns that sum to another) is 0 there up to rounding, and the row is
//   passed over until the basis changes;
// - at the optimum each basic fixed t_j (at 0) leaves where its row has an
//   entering candidate, by an exchange that moves no basic value: the same
//   optimum at a vertex with b_j free to be non-zero, one that passes through
//   a row for each independent free column, as the primal tableau's does.
//
// The design is read column by column from the caller's storage; nothing of
// size R x J is built. A column is held dense (R values) or compressed (its
// non-zeros and their rows, increasing); the products with the design (the
// row of the inverse times the design, the basic values, the reduced costs,
// the refactorisation) walk a compressed column's non-zeros only, and the
// columns of the rows (a row's entries over the design, for the entering
// column and the bound flips) come from a row-wise copy of the compressed
// columns that each solve builds. One exchange costs O(R + nnz) for the row of
// the inverse times the design, with nnz the stored entries (R x J when every
// column is dense), O(R log R) at most for the ratio test and O(J^2) for the
// update of the inverse.
//
// Units: the solver divides each column by its largest magnitude and the
// response by its own (an all-zero column or response by 1) and maps the
// results back, so that every tolerance is relative: multiplying the response,
// the columns and the penalties by one factor gives the same exchanges and
// the same fit, scaled.
//
// Warm starts: solve_from starts from any basis the caller names (the
// basis of a fit on other rows, or on fewer columns, in this program's
// numbering). Every variable is boxed, so any nonsingular basis is dual
// feasible once each non-basic variable sits at the bound its reduced cost
// asks for, and the method goes on from there to the same optimum as from the
// slack basis. The named basic s_r and t_j are kept as far as they are
// independent, and the basis is completed with the t_j of the columns left
// over.
//
// Caller's guarantees: every column's values point at R doubles (a compressed
// column's at its non-zeros, its rows at as many increasing row indices below
// R) that stay unchanged from solve to the resolves that follow it, and
// penalties >= 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lp {

struct L1Column {
  const double* values = nullptr;  // R of them, or a compressed column's non-zeros
  double scale = 1;
  double penalty = 0;
  // A compressed column's rows, increasing, not nullptr even with no entry;
  // nullptr when the column is dense.
  const std::uint32_t* rows = nullptr;
  std::size_t nonzeros = 0;  // a compressed column's entries
};

// A basis in the numbering of one program: the rows whose s_r are basic and
// the columns whose t_j are, in basis order.
struct L1DualBasis {
  std::vector<std::int32_t> rows;
  std::vector<std::int32_t> columns;
};

enum class L1DualOutcome { optimal, iteration_limit };

struct L1DualSolution {
  L1DualOutcome outcome = L1DualOutcome::optimal;
  double objective = 0;              // y's at the end, in the response's units
  std::vector<double> coefficients;  // b_j
  std::vector<double> signs;         // s_r, in [-1, 1]
  std::vector<double> residuals;     // y_r - x_r . b, in the response's units
  std::vector<char> on_fit;          // the fit passes through row r
  std::int64_t exchanges = 0;
};

class L1DualSolver {
 public:
  // The fit from the slack basis.
  void solve(std::span<const double> response, std::span<const L1Column> columns, L1DualSolution& solution);

  // The fit with new penalties, the response and the columns' values and
  // scales those of the last solve: from the last optimal basis, which stays
  // dual feasible (the penalties are bounds, the reduced costs do not depend
  // on them). Without a basis to start from (no solve yet, or other sizes) it
  // solves from the slack basis.
  void resolve(std::span<const double> response, std::span<const L1Column> columns, L1DualSolution& solution);

  // The fit from `start` (indices out of range or repeated are passed over):
  // its basic s_r as far as their rows are independent on the columns whose
  // t_j it does not name, its basic t_j, and the t_j of the columns that
  // leaves over.
  void solve_from(std::span<const double> response, std::span<const L1Column> columns, const L1DualBasis& start,
                  L1DualSolution& solution);

  // The basis the last solve ended in; empty before the first.
  void basis(L1DualBasis& out) const;

 private:
  double design(std::size_t r, std::size_t k) const { return values_[k][r] * factor_[k]; }
  bool compressed(std::size_t k) const { return rows_of_[k] != nullptr; }
  bool is_row(std::int32_t variable) const { return static_cast<std::size_t>(variable) < rows_; }

  void load(std::span<const double> response, std::span<const L1Column> columns);
  void index_rows();
  void set_penalties(std::span<const L1Column> columns);
  void slack_basis();
  void start_basis(const L1DualBasis& start);
  bool refactor();
  void refresh();
  void renew();
  void recompute();
  void multiply_inverse(const std::vector<double>& v, std::vector<double>& out) const;
  std::int32_t leaving_row() const;
  bool exchange(std::int32_t leaving);
  bool pivot(std::int32_t leaving, std::int32_t entering, double step, bool to_lower);
  double smallest_pivot() const;
  std::int32_t neutral_entering(double direction, double& step) const;
  bool drive_out_fixed();
  void compute_row(std::int32_t leaving);
  void add_column(std::int32_t variable, double times, std::vector<double>& into) const;
  bool optimise(std::int64_t limit, bool confirm);
  void perturb_costs();
  void true_costs();
  void run(L1DualSolution& solution);
  void read_solution(L1DualSolution& solution) const;

  std::size_t rows_ = 0;
  std::size_t cols_ = 0;
  std::vector<const double*> values_;
  std::vector<const std::uint32_t*> rows_of_;  // per column, its rows when compressed
  std::vector<std::size_t> count_;             // per column, its stored entries when compressed
  // The compressed columns row by row: row r's entries at
  // [row_start_[r], row_start_[r + 1]), each its column and value.
  std::vector<std::size_t> row_start_;
  std::vector<std::uint32_t> row_column_;
  std::vector<double> row_value_;
  std::vector<std::size_t> row_fill_;
  std::vector<double> row_times_;             // per column, the entry of the inverse's row times the column's factor
  std::vector<std::uint32_t> dense_columns_;  // the columns held dense, in order
  std::vector<double> norm_;                  // largest |value x scale| per column (1 for a zero column)
  std::vector<double> factor_;                // scale / norm
  double response_norm_ = 1;
  std::vector<double> response_;  // y / response_norm_

  // Per variable: s_1..s_R, then t_1..t_J.
  std::vector<double> lower_;
  std::vector<double> upper_;
  std::vector<double> value_;
  std::vector<double> reduced_;
  std::vector<double> cost_;
  std::vector<char> at_upper_;        // a non-basic variable's bound
  std::vector<std::int32_t> row_of_;  // basis row, -1 when non-basic
  std::vector<std::int32_t> head_;    // per basis row, its variable
  std::vector<double> inverse_;       // J x J, row by row
  std::vector<double> multipliers_;   // pi, per row of the program
  std::vector<char> passed_;          // basis rows with no entering candidate
  std::int32_t updates_ = 0;          // exchanges since the last refactor
  bool factored_ = false;             // inverse_ is head_'s, from refactor and the exchanges since
  bool has_basis_ = false;

  // Work storage.
  std::vector<double> alpha_;
  std::vector<double> column_;
  std::vector<double> work_;
  std::vector<std::pair<double, std::int32_t>> breakpoints_;
  std::vector<std::int32_t> flipped_;
  std::vector<double> matrix_;
  std::vector<std::uint32_t> basic_at_;   // the basis rows of the basic s_r, in order
  std::vector<std::uint32_t> free_rows_;  // the program rows whose t_j is not basic
  std::vector<double> design_rows_;       // the basic rows of the design, one after the other
  std::vector<double> small_inverse_;
  std::vector<double> sums_;            // one row of the inverse on the columns without a basic t_j
  std::vector<double> products_;        // a product with the inverse or the dense columns
  std::vector<double> nonbasic_value_;  // per row, its s_r when non-basic, 0 when basic
  std::vector<char> named_;
  std::vector<char> kept_;
  std::vector<std::int32_t> taken_;
  std::vector<std::size_t> pivot_of_;
  std::vector<double> reduced_row_;
  std::int64_t exchanges_ = 0;
};

}  // namespace lp
