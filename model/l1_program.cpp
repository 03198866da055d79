#include "model/l1_program.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "lp/simplex.hpp"
#include "model/l1_dual_program.hpp"

namespace model {

namespace {

// Entries of one 32-byte lane group.
constexpr std::size_t kLaneEntries = 4;
// Placed this many entries after a 64-byte boundary, row 1 of each column
// ends one entry before a lane group and row 2 starts one.
constexpr std::size_t kLead = kLaneEntries - 1;

std::int32_t padded_rows(std::int32_t m) {
  const auto lanes = static_cast<std::int32_t>(kLaneEntries);
  return (m + 2 + lanes - 1) / lanes * lanes;
}

// A residual this small (relative to the response) counts as zero: the basic
// value of a row the fit passes through carries rounding only.
constexpr double kZeroResidual = 1e-10;
// The minimum read from the tableau and the one recomputed from the
// coefficients agree to this, relative to the larger of 1 and the minimum.
constexpr double kObjectiveAgreement = 1e-7;

double recomputed_objective(const std::vector<double>& y, const std::vector<ProgramColumn>& columns,
                            const std::vector<double>& b) {
  double total = 0;
  for (std::size_t j = 0; j < columns.size(); ++j) total += columns[j].penalty * std::fabs(b[j]);
  for (std::size_t r = 0; r < y.size(); ++r) {
    double fitted = 0;
    for (std::size_t j = 0; j < columns.size(); ++j) {
      if (b[j] != 0) fitted += columns[j].values[r] * columns[j].scale * b[j];
    }
    total += std::fabs(y[r] - fitted);
  }
  return total;
}

}  // namespace

void ProgramWorkspace::Free::operator()(double* p) const { std::free(p); }

double* ProgramWorkspace::zeroed(std::size_t count) {
  if (count > capacity_) {
    const std::size_t bytes = (count * sizeof(double) + 63) / 64 * 64;
    storage_.reset(static_cast<double*>(std::aligned_alloc(64, bytes)));
    if (!storage_) throw std::bad_alloc();
    capacity_ = bytes / sizeof(double);
  }
  std::fill_n(storage_.get(), count, 0.0);
  return storage_.get();
}

SolveOutcome outcome_of(std::int32_t simplex_outcome) {
  switch (simplex_outcome) {
    case 0:
      return SolveOutcome::optimal;
    case 1:
      return SolveOutcome::unbounded;
    case lp::kOutcomeStalled:
      return SolveOutcome::stalled;
    default:
      return SolveOutcome::infeasible;
  }
}

namespace {

// The tableau a workspace holds after a solve: entry (r, c), both from 1,
// column-major with the workspace's row capacity.
class HeldTableau {
 public:
  explicit HeldTableau(const ProgramWorkspace& space)
      : data_(space.tableau), capacity_(static_cast<std::size_t>(space.row_capacity)) {}
  double& operator()(std::int32_t r, std::int32_t c) const {
    return data_[static_cast<std::size_t>(c - 1) * capacity_ + static_cast<std::size_t>(r - 1)];
  }

 private:
  double* data_;
  std::size_t capacity_;
};

// Values, duals and the checked minimum of the tableau and basis the
// workspace holds (after simplx or simplx_phase_two ended with `outcome`).
void read_solution(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                   ProgramWorkspace& space, std::int32_t outcome, ProgramSolution& solution) {
  const std::int32_t m = space.rows;
  const std::int32_t n = space.vars;
  const auto j_count = static_cast<std::int32_t>(columns.size());
  const HeldTableau at(space);
  double largest_response = 0;
  for (double y : response) largest_response = std::max(largest_response, std::fabs(y));

  // Values of the N variables and the M slacks.
  space.values.assign(static_cast<std::size_t>(n + m) + 1, 0.0);
  for (std::int32_t i = 1; i <= m; ++i) space.values[static_cast<std::size_t>(space.basic[i - 1])] = at(i + 1, 1);
  solution.coefficients.resize(columns.size());
  for (std::int32_t j = 1; j <= j_count; ++j)
    solution.coefficients[static_cast<std::size_t>(j - 1)] =
        space.values[static_cast<std::size_t>(2 * j - 1)] - space.values[static_cast<std::size_t>(2 * j)];
  solution.zero_residual.resize(static_cast<std::size_t>(m));
  const double zero = kZeroResidual * std::max(1.0, largest_response);
  for (std::int32_t r = 1; r <= m; ++r) {
    const double part = space.values[static_cast<std::size_t>(2 * j_count + r)];
    const double slack = space.values[static_cast<std::size_t>(n + r)];
    solution.zero_residual[static_cast<std::size_t>(r - 1)] = std::fabs(part) <= zero && std::fabs(slack) <= zero;
  }

  // Duals from the reduced costs of the residual parts: T(1, column) of a
  // non-basic variable is minus its reduced cost in the minimisation, and
  // w_r, s_r cost 1 each there, so pi_r = 1 + T(1, w_r) = -1 - T(1, s_r).
  std::vector<std::int32_t>& column_of = space.column_of;
  column_of.assign(static_cast<std::size_t>(n + m) + 1, 0);
  for (std::int32_t k = 1; k <= n; ++k) column_of[static_cast<std::size_t>(space.nonbasic[k - 1])] = k + 1;
  solution.duals.resize(static_cast<std::size_t>(m));
  for (std::int32_t r = 1; r <= m; ++r) {
    const bool positive = response[static_cast<std::size_t>(r - 1)] >= 0;
    const std::int32_t w = positive ? n + r : 2 * j_count + r;
    const std::int32_t s = positive ? 2 * j_count + r : n + r;
    double pi = 0;
    if (column_of[static_cast<std::size_t>(w)] != 0) {
      pi = 1.0 + at(1, column_of[static_cast<std::size_t>(w)]);
    } else if (column_of[static_cast<std::size_t>(s)] != 0) {
      pi = -1.0 - at(1, column_of[static_cast<std::size_t>(s)]);
    }
    solution.duals[static_cast<std::size_t>(r - 1)] = std::clamp(pi, -1.0, 1.0);
  }

  solution.simplex_outcome = outcome;
  solution.objective = -at(1, 1);
  solution.outcome = outcome_of(outcome);
  if (solution.outcome == SolveOutcome::optimal) {
    const double again = recomputed_objective(response, columns, solution.coefficients);
    if (!(std::fabs(again - solution.objective) <= kObjectiveAgreement * std::max(1.0, std::fabs(again))))
      solution.outcome = SolveOutcome::inexact;
    solution.objective = again;
  }
}

double tolerance_of(const std::vector<ProgramColumn>& columns) {
  double largest_penalty = 0;
  for (const ProgramColumn& column : columns) largest_penalty = std::max(largest_penalty, column.penalty);
  return 1e-9 * std::max(1.0, largest_penalty);
}

void solve_tableau(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                   ProgramWorkspace& space, ProgramSolution& solution) {
  const auto m = static_cast<std::int32_t>(response.size());
  const auto j_count = static_cast<std::int32_t>(columns.size());
  const std::int32_t n = 2 * j_count + m;
  const std::int32_t row_capacity = padded_rows(m);
  const std::size_t rc = static_cast<std::size_t>(row_capacity);
  double* tableau = space.zeroed(kLead + rc * static_cast<std::size_t>(n + 1)) + kLead;
  space.tableau = tableau;
  space.rows = m;
  space.vars = n;
  space.row_capacity = row_capacity;
  space.signed_sums.resize(columns.size());
  auto at = [&](std::int32_t r, std::int32_t c) -> double& {
    return tableau[static_cast<std::size_t>(c - 1) * rc + static_cast<std::size_t>(r - 1)];
  };

  double constant = 0;
  for (std::int32_t r = 1; r <= m; ++r) {
    const double y = response[static_cast<std::size_t>(r - 1)];
    at(r + 1, 1) = std::fabs(y);
    constant += std::fabs(y);
    at(r + 1, 2 * j_count + r + 1) = 1.0;  // -(-e_r)
    at(1, 2 * j_count + r + 1) = -2.0;
  }
  at(1, 1) = -constant;
  for (std::int32_t j = 1; j <= j_count; ++j) {
    const ProgramColumn& column = columns[static_cast<std::size_t>(j - 1)];
    double* u = &at(1, 2 * j);
    double* v = &at(1, 2 * j + 1);
    double signed_sum = 0;
    for (std::int32_t r = 1; r <= m; ++r) {
      const double y = response[static_cast<std::size_t>(r - 1)];
      const double x = (y >= 0 ? 1.0 : -1.0) * column.values[r - 1] * column.scale;
      u[r] = -x;
      v[r] = x;
      signed_sum += x;
    }
    space.signed_sums[static_cast<std::size_t>(j - 1)] = signed_sum;
    u[0] = signed_sum - column.penalty;
    v[0] = -signed_sum - column.penalty;
  }

  lp::SimplexOptions<double> options;
  options.optimality_tolerance = tolerance_of(columns);
  space.nonbasic.resize(static_cast<std::size_t>(n));
  space.basic.resize(static_cast<std::size_t>(m));
  const lp::SimplexResult result =
      lp::simplx(lp::Tableau<double>{tableau, m, n, row_capacity, n + 1}, lp::RowKinds{m, 0, 0},
                 lp::Basis{space.nonbasic.data(), space.basic.data()}, options);
  read_solution(response, columns, space, result.outcome, solution);
}

void resolve_tableau(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                     ProgramWorkspace& space, ProgramSolution& solution) {
  const std::int32_t m = space.rows;
  const std::int32_t n = space.vars;
  const auto j_count = static_cast<std::int32_t>(columns.size());
  const HeldTableau at(space);
  // The costs of the maximised objective, per variable: u_j and v_j carry
  // +-(signed sum) less the penalty, e_r -2, the slacks 0; the constant is
  // -sum |y_r|.
  std::vector<double>& cost = space.costs;
  cost.assign(static_cast<std::size_t>(n + m) + 1, 0.0);
  for (std::int32_t j = 1; j <= j_count; ++j) {
    const double sum = space.signed_sums[static_cast<std::size_t>(j - 1)];
    const double penalty = columns[static_cast<std::size_t>(j - 1)].penalty;
    cost[static_cast<std::size_t>(2 * j - 1)] = sum - penalty;
    cost[static_cast<std::size_t>(2 * j)] = -sum - penalty;
  }
  for (std::int32_t r = 1; r <= m; ++r) cost[static_cast<std::size_t>(2 * j_count + r)] = -2.0;
  double constant = 0;
  for (double y : response) constant += std::fabs(y);

  // Row 1 rewritten in the current basis: each basic variable's cost times
  // its row, added to the non-basic variables' own costs.
  std::vector<std::pair<std::int32_t, double>> priced;  // basic rows with a cost
  for (std::int32_t i = 1; i <= m; ++i) {
    const double c = cost[static_cast<std::size_t>(space.basic[i - 1])];
    if (c != 0) priced.emplace_back(i, c);
  }
  for (std::int32_t col = 1; col <= n + 1; ++col) {
    double value = col == 1 ? -constant : cost[static_cast<std::size_t>(space.nonbasic[col - 2])];
    const double* column = &at(1, col);
    for (const auto& [i, c] : priced) value += c * column[i];
    at(1, col) = value;
  }

  lp::SimplexOptions<double> options;
  options.optimality_tolerance = tolerance_of(columns);
  const lp::SimplexResult result =
      lp::simplx_phase_two(lp::Tableau<double>{space.tableau, m, n, space.row_capacity, n + 1},
                           lp::Basis{space.nonbasic.data(), space.basic.data()}, options);
  read_solution(response, columns, space, result.outcome, solution);
}

// The power of two at or just below the largest magnitude of count values
// times scale, 1 when they are all 0. Dividing by a power of two is exact, so
// the program in units holds the same numbers as the one given, each moved by
// its unit's exponent.
void measure_units(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                   ProgramWorkspace& space) {
  space.response_unit = unit_of(response.data(), response.size(), 1.0);
  space.column_units.resize(columns.size());
  for (std::size_t j = 0; j < columns.size(); ++j)
    space.column_units[j] =
        unit_of(columns[j].values, columns[j].rows ? columns[j].nonzeros : response.size(), columns[j].scale);
}

// The program in the units the workspace holds: the response copied, each
// column's values left where they are under a new scale.
void divide_into_units(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                       ProgramWorkspace& space) {
  space.unit_response.resize(response.size());
  for (std::size_t r = 0; r < response.size(); ++r) space.unit_response[r] = response[r] / space.response_unit;
  space.unit_columns.resize(columns.size());
  for (std::size_t j = 0; j < columns.size(); ++j) {
    const double unit = space.column_units[j];
    space.unit_columns[j] = {columns[j].values, columns[j].scale / unit, columns[j].penalty / unit, columns[j].rows,
                             columns[j].nonzeros};
  }
}

// b_j = b'_j sy / sx_j and the objective sy times the one in units; the
// duals and the rows on the fit are the same in either.
void restore_units(const ProgramWorkspace& space, ProgramSolution& solution) {
  for (std::size_t j = 0; j < solution.coefficients.size(); ++j)
    solution.coefficients[j] *= space.response_unit / space.column_units[j];
  solution.objective *= space.response_unit;
}

// The compressed columns of the program in units expanded into the
// workspace, for the tableau.
void expand_compressed(std::size_t rows, ProgramWorkspace& space) {
  std::size_t count = 0;
  for (const ProgramColumn& column : space.unit_columns) count += column.rows ? 1 : 0;
  if (count == 0) return;
  space.expanded.assign(count * rows, 0.0);
  double* out = space.expanded.data();
  for (ProgramColumn& column : space.unit_columns) {
    if (!column.rows) continue;
    for (std::size_t e = 0; e < column.nonzeros; ++e) out[column.rows[e]] = column.values[e];
    column = {out, column.scale, column.penalty};
    out += rows;
  }
}

}  // namespace

const double* dense_values(const ProgramColumn& column, std::size_t rows, std::vector<double>& buffer) {
  if (!column.rows) return column.values;
  buffer.assign(rows, 0.0);
  for (std::size_t e = 0; e < column.nonzeros; ++e) buffer[column.rows[e]] = column.values[e];
  return buffer.data();
}

double column_product(const ProgramColumn& column, const std::vector<double>& weights) {
  double sum = 0;
  if (column.rows) {
    for (std::size_t e = 0; e < column.nonzeros; ++e) sum += weights[column.rows[e]] * column.values[e];
  } else {
    for (std::size_t r = 0; r < weights.size(); ++r) sum += weights[r] * column.values[r];
  }
  return sum * column.scale;
}

double unit_of(const double* values, std::size_t count, double scale) {
  double largest = 0;
  for (std::size_t r = 0; r < count; ++r) largest = std::max(largest, std::fabs(values[r] * scale));
  return largest > 0 ? std::ldexp(1.0, std::ilogb(largest)) : 1.0;
}

L1Method method_for_shape(std::size_t rows, std::size_t columns) {
  return rows > columns ? L1Method::dual : L1Method::tableau;
}

namespace {

// Bytes counted in double, so that a program too large for 64 bits of bytes
// is counted as the largest.
std::uint64_t whole_bytes(double bytes) {
  const double largest = static_cast<double>(std::numeric_limits<std::uint64_t>::max());
  return bytes >= largest ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(bytes);
}

// The dual simplex's storage for R rows and J columns: per variable (a row's
// s_r or a column's t_j) its bounds, value, reduced cost, cost, pivot row
// entry and ratio-test breakpoint with their flags; the J x J basis inverse
// and its refactorisation matrix; the scaled response and the solution.
ProgramFootprint dual_footprint(std::size_t rows, std::size_t columns) {
  const double m = static_cast<double>(rows);
  const double j = static_cast<double>(columns);
  const double per_variable =
      6 * sizeof(double) + sizeof(std::pair<double, std::int32_t>) + 2 * sizeof(std::int32_t) + 2;
  const double bytes =
      (m + j) * per_variable + 2 * j * j * sizeof(double) + m * (3 * sizeof(double) + 1) + j * 4 * sizeof(double);
  return {rows, columns, whole_bytes(bytes)};
}

}  // namespace

ProgramFootprint program_footprint(std::size_t rows, std::size_t columns) {
  if (method_for_shape(rows, columns) == L1Method::dual) return dual_footprint(rows, columns);
  const double m = static_cast<double>(rows);
  const double n = 2.0 * static_cast<double>(columns) + m;
  const double capacity = static_cast<double>(kLaneEntries) * std::ceil((m + 2) / static_cast<double>(kLaneEntries));
  const double tableau = (static_cast<double>(kLead) + capacity * (n + 1)) * sizeof(double);
  // The basis, the values and positions of every variable and slack, the
  // costs, and the solution's coefficients, duals and rows passed through.
  const double beside = (n + m) * (2 * sizeof(std::int32_t) + 2 * sizeof(double)) +
                        static_cast<double>(columns) * 2 * sizeof(double) + m * (sizeof(double) + 1);
  const double bytes = tableau + beside;
  return {rows, 2 * columns + rows, whole_bytes(bytes)};
}

void solve_l1_program(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                      ProgramWorkspace& space, ProgramSolution& solution) {
  measure_units(response, columns, space);
  divide_into_units(response, columns, space);
  space.solved_by =
      space.method == L1Method::by_shape ? method_for_shape(response.size(), columns.size()) : space.method;
  if (space.solved_by == L1Method::dual) {
    solve_l1_program_dual(space.unit_response, space.unit_columns, space, solution);
  } else {
    expand_compressed(response.size(), space);
    solve_tableau(space.unit_response, space.unit_columns, space, solution);
  }
  restore_units(space, solution);
}

void solve_l1_program_from(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                           const lp::L1DualBasis& start, ProgramWorkspace& space, ProgramSolution& solution) {
  if (space.method == L1Method::tableau) {
    solve_l1_program(response, columns, space, solution);
    return;
  }
  measure_units(response, columns, space);
  divide_into_units(response, columns, space);
  space.solved_by = L1Method::dual;
  solve_l1_program_dual_from(space.unit_response, space.unit_columns, start, space, solution);
  restore_units(space, solution);
}

bool dual_basis(const ProgramWorkspace& space, lp::L1DualBasis& basis) {
  basis.rows.clear();
  basis.columns.clear();
  if (space.solved_by != L1Method::dual) return false;
  space.dual.basis(basis);
  return true;
}

void resolve_l1_program(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                        ProgramWorkspace& space, ProgramSolution& solution) {
  divide_into_units(response, columns, space);
  if (space.solved_by == L1Method::dual) {
    resolve_l1_program_dual(space.unit_response, space.unit_columns, space, solution);
  } else {
    expand_compressed(response.size(), space);
    resolve_tableau(space.unit_response, space.unit_columns, space, solution);
  }
  restore_units(space, solution);
}

}  // namespace model
