// One gene's penalised L1 fit as a linear program, solved with the project's
// tableau simplex in double precision.
//
// For rows r = 1..R with response y_r and columns j = 1..J with values x_rj
// (each multiplied by its scale) and penalty p_j >= 0 (lambda x factor, 0
// for a free column), the program is
//     minimise  sum_r |y_r - sum_j x_rj b_j| + sum_j p_j |b_j|,
// with b_j = u_j - v_j (u, v >= 0) and each residual split into its positive
// part w_r and negative part s_r.
//
// The tableau is written so that the slack basis is feasible and phase one is
// not needed: row r is the less-or-equal row
//     sigma_r x_r (u - v) - e_r <= |y_r|,   sigma_r = sign(y_r) (+1 at 0),
// whose slack is the residual part that carries y_r's sign (w_r for y_r >= 0,
// s_r otherwise) and e_r the other part. Substituting the slack into the
// objective gives the costs sum |y_r| - sum_r sigma_r x_r (u - v) + 2 sum e_r +
// sum p (u + v). The variables are, in column order, u_1, v_1, ..., u_J, v_J,
// e_1, ..., e_R: N = 2J + R, M = R, every row a less-or-equal row. Compared
// with the equality form (M equality rows, N = 2J + 2R) this removes the
// R exchanges of phase one and R columns, and the optimum is the same.
//
// The columns of the tableau are padded to whole 32-byte lane groups and
// placed so that every column's constraint rows start on one, as the fixed-
// layout gene solves do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "lp/l1_dual.hpp"
#include "model/fit_result.hpp"

namespace model {

// A column held dense (one value per row) or compressed (its non-zeros and
// their rows, increasing).
struct ProgramColumn {
  const double* values = nullptr;  // one per row, or a compressed column's non-zeros
  double scale = 1;
  double penalty = 0;
  // A compressed column's rows, increasing, not nullptr even with no entry;
  // nullptr when the column is dense.
  const std::uint32_t* rows = nullptr;
  std::size_t nonzeros = 0;  // a compressed column's entries
};

// The values of `column` over `rows` rows: its own when dense, else expanded
// into `buffer`.
const double* dense_values(const ProgramColumn& column, std::size_t rows, std::vector<double>& buffer);

// x' w for the column x (its scale applied once, after the sum over its
// rows or its entries in order) and one weight per row.
double column_product(const ProgramColumn& column, const std::vector<double>& weights);

struct ProgramSolution {
  std::int32_t simplex_outcome = 0;
  SolveOutcome outcome = SolveOutcome::optimal;
  double objective = 0;              // the minimum found
  std::vector<double> coefficients;  // b_j, one per column
  std::vector<char> zero_residual;   // per row: the fit passes through it
  // Per row, the optimal dual of the equality form (y_r - x_r b = w_r - s_r):
  // 1 - (reduced cost of w_r), in [-1, 1]; the sign of the residual where it
  // is not zero. A column k left out of the program would not change the
  // optimum exactly when |x_k' dual| <= its penalty.
  std::vector<double> duals;
};

// The method that solve_l1_program uses: the dense primal tableau above,
// whose basis has a row per row of the program, or the bounded dual simplex
// of l1_dual_program.hpp, whose basis has a row per column and whose work
// grows linearly in the rows; by_shape takes the one with the smaller basis
// (the dual when the rows outnumber the columns). resolve_l1_program goes on
// with the method of the solve before it. The tests and benchmarks choose a
// method per workspace.
enum class L1Method { by_shape, tableau, dual };

// The method by_shape takes for a program of `rows` rows and `columns` columns.
L1Method method_for_shape(std::size_t rows, std::size_t columns);

// One thread's storage, kept from gene to gene.
class ProgramWorkspace {
 public:
  L1Method method = L1Method::by_shape;
  // The method of the last solve, which a resolve goes on with.
  L1Method solved_by = L1Method::tableau;

  // Zeroed room for `count` doubles, starting on a 64-byte boundary.
  double* zeroed(std::size_t count);

  std::vector<std::int32_t> nonbasic;
  std::vector<std::int32_t> basic;
  std::vector<double> values;
  std::vector<std::int32_t> column_of;
  // The tableau of the last solve_l1_program or resolve_l1_program, for a
  // warm start: its rows M, variables N, row capacity, and per column the
  // signed sum sum_r sigma_r x_r of its objective entries.
  double* tableau = nullptr;
  std::int32_t rows = 0;
  std::int32_t vars = 0;
  std::int32_t row_capacity = 0;
  std::vector<double> signed_sums;
  std::vector<double> costs;
  // The dual method's solver, its basis kept for a warm start.
  lp::L1DualSolver dual;
  std::vector<lp::L1Column> dual_columns;
  lp::L1DualSolution dual_solution;
  // The units of the last solve: the response's largest magnitude and each
  // column's (1 for all zeros), by which the program is divided before either
  // method sees it, and that program's response and columns. A resolve keeps
  // the scales, as its response and columns are the same.
  double response_unit = 1;
  std::vector<double> column_units;
  std::vector<double> unit_response;
  std::vector<ProgramColumn> unit_columns;
  // The compressed columns expanded for the tableau, which reads every entry.
  std::vector<double> expanded;

 private:
  struct Free {
    void operator()(double* p) const;
  };
  std::unique_ptr<double, Free> storage_;
  std::size_t capacity_ = 0;
};

// The unit of `count` values each multiplied by `scale`: the power of two at
// or just below their largest magnitude, 1 when all are 0. Dividing by it is
// exact, so a program divided into units has the same digits.
double unit_of(const double* values, std::size_t count, double scale);

// The response is in fitted units (already scaled). Either method solves the
// program divided into units: y_r / sy and per column scale_j / sx_j and
// p_j / sx_j, with sy and sx_j the powers of two at or just below max_r |y_r|
// and max_r |x_rj scale_j| (1 for all zeros), whose optimum is
// b'_j = b_j sx_j / sy at objective / sy with the same duals and rows on the
// fit. Every tolerance of the methods is then relative, and a study's answers
// do not depend on the units of its levels.
void solve_l1_program(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                      ProgramWorkspace& workspace, ProgramSolution& solution);

// A warm start: the same response and columns as the last solve (or
// re-solve) in `workspace`, with new penalties only. The basis that solve
// ended in stays feasible (the right-hand sides do not depend on the costs),
// so the objective row is rewritten for the new penalties in that basis and
// phase two goes on from it (lp::simplx_phase_two). The same program as
// solve_l1_program with these columns; an optimum of it, in fewer exchanges
// when the penalties moved little.
void resolve_l1_program(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                        ProgramWorkspace& workspace, ProgramSolution& solution);

// solve_l1_program from `start`, a basis of the dual method in the numbering
// of these rows and columns (the basis of a fit on other rows or on fewer
// columns, renumbered): by the dual simplex from that basis, whatever the
// shape, unless the workspace's method is the tableau (then as
// solve_l1_program). The same program; an optimum of it (the same minimum),
// in fewer exchanges when the start is close to it.
void solve_l1_program_from(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                           const lp::L1DualBasis& start, ProgramWorkspace& workspace, ProgramSolution& solution);

// The basis the last solve or resolve in `workspace` ended in, when the dual
// method solved it: true then; otherwise false and `basis` empty.
bool dual_basis(const ProgramWorkspace& workspace, lp::L1DualBasis& basis);

// The size of one gene's program and what a workspace holds to solve it by
// the method that by_shape takes: for the tableau R rows and 2J + R columns,
// the tableau of their entries and the basis and solution beside it; for the
// dual simplex R rows and J columns, its per-variable arrays and the J x J
// basis. The estimate that a study's memory check (study_memory.hpp) takes
// per thread.
struct ProgramFootprint {
  std::uint64_t rows = 0;
  std::uint64_t columns = 0;  // the columns as solved: 2J + R for the tableau, J for the dual simplex
  std::uint64_t bytes = 0;    // at most the largest uint64
};
ProgramFootprint program_footprint(std::size_t rows, std::size_t columns);

// The outcome of a simplx call in the model's terms.
SolveOutcome outcome_of(std::int32_t simplex_outcome);

}  // namespace model
