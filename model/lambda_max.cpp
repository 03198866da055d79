#include "model/lambda_max.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lp/simplex.hpp"
#include "model/free_columns.hpp"
#include "model/lambda_max_by_fits.hpp"

namespace model {

namespace {

// The most rows E of the small program; beyond them its tableau, of order
// |E|^2 entries, gives way to penalised fits (lambda_max_by_fits.hpp).
constexpr std::size_t kLargestSmallProgram = 2048;

// One row of the small program: coefficients over the |E| + 1 variables.
struct Row {
  std::vector<double> coefficients;
  double rhs = 0;
  // Also the sort key and the index into the row counts handed to simplx.
  int kind = 0;  // 0 less-or-equal, 1 greater-or-equal, 2 equality
};

// Keeps every right-hand side non-negative, as the tableau needs. Negating a row reverses its
// inequality, so a - t <= -1 is stored as -a + t >= 1; an equality stays one.
void add_row(std::vector<Row>& rows, std::vector<double> coefficients, double rhs, int kind) {
  if (rhs < 0) {
    for (double& a : coefficients) a = -a;
    rhs = -rhs;
    if (kind != 2) kind = 1 - kind;
  }
  rows.push_back({std::move(coefficients), rhs, kind});
}

// The small program's optimum checked against the program itself: s_e =
// a_e - 1 (read off the final tableau) lies in [-1, 1], x' s = 0 on every
// free column, and t is max_k |x_k' s| / f_k over the penalised columns, each
// to kCheckTolerance relative to the largest value the term can take. A
// phase one that ends on dependent equality rows can report an optimum that
// breaks them.
constexpr double kCheckTolerance = 1e-6;

bool optimum_checks(const std::vector<ProgramColumn>& columns, const std::vector<double>& sign,
                    const std::vector<std::size_t>& on_e, const std::vector<double>& values, double t) {
  const std::size_t e_count = on_e.size();
  std::vector<double> s = sign;
  for (std::size_t e = 0; e < e_count; ++e) {
    if (!(values[e] >= -kCheckTolerance && values[e] <= 2 + kCheckTolerance)) return false;
    s[on_e[e]] = values[e] - 1;
  }
  double largest = 0;
  double bound = 0;
  std::vector<double> buffer;
  for (const ProgramColumn& column : columns) {
    const double* values = dense_values(column, s.size(), buffer);
    double sum = 0;
    double size = 0;
    for (std::size_t r = 0; r < s.size(); ++r) {
      const double x = values[r] * column.scale;
      sum += s[r] * x;
      size += std::fabs(x);
    }
    if (column.penalty > 0) {
      largest = std::max(largest, std::fabs(sum) / column.penalty);
      bound = std::max(bound, size / column.penalty);
    } else if (!(std::fabs(sum) <= kCheckTolerance * size)) {
      return false;
    }
  }
  return std::fabs(largest - t) <= kCheckTolerance * std::max(1.0, bound);
}

// Over s_E in [-1, 1], a penalised column's |x' s| / f lies between
// (|fixed| - |x_E|_1) / f and (|fixed| + |x_E|_1) / f, fixed = x' s off E.
struct Reach {
  double low = 0;
  double high = 0;
};

Reach reach_of(const ProgramColumn& column, const std::vector<double>& sign, const std::vector<std::size_t>& on_e) {
  double fixed = 0;
  double spread = 0;
  if (column.rows) {
    for (std::size_t e = 0; e < column.nonzeros; ++e) fixed += sign[column.rows[e]] * column.values[e];
    // A compressed column's entries on E, the rows of both increasing.
    std::size_t at = 0;
    for (std::size_t e : on_e) {
      while (at < column.nonzeros && column.rows[at] < e) ++at;
      if (at < column.nonzeros && column.rows[at] == e) spread += std::fabs(column.values[at]);
    }
  } else {
    for (std::size_t r = 0; r < sign.size(); ++r) fixed += sign[r] * column.values[r];
    for (std::size_t e : on_e) spread += std::fabs(column.values[e]);
  }
  const double times = std::fabs(column.scale) / column.penalty;
  fixed = std::fabs(fixed) * times;
  spread *= times;
  return {std::max(0.0, fixed - spread), fixed + spread};
}

// The largest low reach over the penalised columns: t is at least this at
// every s_E.
double penalised_floor(const std::vector<ProgramColumn>& columns, const std::vector<double>& sign,
                       const std::vector<std::size_t>& on_e) {
  double floor = 0;
  for (const ProgramColumn& column : columns)
    if (column.penalty > 0) floor = std::max(floor, reach_of(column, sign, on_e).low);
  return floor;
}

// A penalised column whose high reach lies clearly below the floor: its two
// rows hold with room at every feasible point, so the program without them
// has the same optimum.
constexpr double kNeverBindsRoom = 1e-6;

bool never_binds(const ProgramColumn& column, const std::vector<double>& sign, const std::vector<std::size_t>& on_e,
                 double floor) {
  if (!(column.penalty > 0)) return false;
  return reach_of(column, sign, on_e).high < floor * (1 - kNeverBindsRoom);
}

// min t over the rows E, as described in the header. `sign` holds sign(residual)
// off E; `on_e` lists E. With `implied_left_out`, a free column whose values
// on E the earlier ones span gives no equality row: at the free fit's
// optimum the others imply it, and a dependent equality row can leave phase
// one an artificial it cannot drive out.
void solve_small_program(const std::vector<ProgramColumn>& columns, const std::vector<double>& sign,
                         const std::vector<std::size_t>& on_e, bool implied_left_out, LambdaMax& result) {
  const std::size_t e_count = on_e.size();
  const auto n = static_cast<std::int32_t>(e_count + 1);  // a_e = s_e + 1 in [0, 2], then t
  std::vector<Row> rows;
  FreeColumnBasis equalities(e_count);
  std::vector<double> buffer;
  const double floor = penalised_floor(columns, sign, on_e);
  for (const ProgramColumn& column : columns) {
    if (never_binds(column, sign, on_e, floor)) continue;
    const double* values = dense_values(column, sign.size(), buffer);
    // x' s = fixed + x_E' a - x_E' 1.
    double fixed = 0;
    for (std::size_t r = 0; r < sign.size(); ++r) fixed += sign[r] * values[r] * column.scale;
    std::vector<double> x_e(e_count + 1, 0.0);
    double x_e_sum = 0;
    for (std::size_t e = 0; e < e_count; ++e) {
      x_e[e] = values[on_e[e]] * column.scale;
      x_e_sum += x_e[e];
    }
    if (column.penalty > 0) {
      std::vector<double> upper = x_e;
      upper[e_count] = -column.penalty;
      add_row(rows, upper, x_e_sum - fixed, 0);  // x' s <= t f
      std::vector<double> lower(e_count + 1);
      for (std::size_t e = 0; e < e_count; ++e) lower[e] = -x_e[e];
      lower[e_count] = -column.penalty;
      add_row(rows, lower, fixed - x_e_sum, 0);  // -x' s <= t f
    } else if (!implied_left_out || !equalities.add(x_e.data(), "")) {
      add_row(rows, x_e, x_e_sum - fixed, 2);  // z' s = 0
    }
  }
  for (std::size_t e = 0; e < e_count; ++e) {
    std::vector<double> bound(e_count + 1, 0.0);
    bound[e] = 1;
    add_row(rows, bound, 2, 0);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.kind < b.kind; });
  std::int32_t counts[3] = {0, 0, 0};
  for (const Row& row : rows) ++counts[row.kind];

  const auto m = static_cast<std::int32_t>(rows.size());
  const std::int32_t row_capacity = m + 2;
  std::vector<double> tableau(static_cast<std::size_t>(row_capacity) * static_cast<std::size_t>(n + 1), 0.0);
  auto at = [&](std::int32_t r, std::int32_t c) -> double& {
    return tableau[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(row_capacity) +
                   static_cast<std::size_t>(r - 1)];
  };
  at(1, n + 1) = -1;  // maximise -t
  for (std::int32_t i = 1; i <= m; ++i) {
    const Row& row = rows[static_cast<std::size_t>(i - 1)];
    at(i + 1, 1) = row.rhs;
    for (std::int32_t k = 1; k <= n; ++k) at(i + 1, k + 1) = -row.coefficients[static_cast<std::size_t>(k - 1)];
  }
  lp::SimplexOptions<double> options;
  options.optimality_tolerance = 1e-9;
  std::vector<std::int32_t> nonbasic(static_cast<std::size_t>(n));
  std::vector<std::int32_t> basic(static_cast<std::size_t>(m));
  const lp::SimplexResult solved =
      lp::simplx(lp::Tableau<double>{tableau.data(), m, n, row_capacity, n + 1},
                 lp::RowKinds{counts[0], counts[1], counts[2]}, lp::Basis{nonbasic.data(), basic.data()}, options);
  result.outcome = outcome_of(solved.outcome);
  result.value = NAN;
  if (result.outcome != SolveOutcome::optimal) return;
  std::vector<double> values(static_cast<std::size_t>(n) + 1, 0.0);
  for (std::int32_t i = 1; i <= m; ++i) {
    const std::int32_t v = basic[static_cast<std::size_t>(i - 1)];
    if (v <= n) values[static_cast<std::size_t>(v - 1)] = at(i + 1, 1);
  }
  if (!optimum_checks(columns, sign, on_e, values, values[e_count])) {
    result.outcome = SolveOutcome::inexact;
    return;
  }
  result.value = std::max(0.0, -at(1, 1));
}

// The small program's columns in units, so that its tolerances are
// relative: column k divided by sx_k, the unit of max_r |x_rk|, and a
// penalised one's factor by sx_k g, with g the unit of max_k f_k / sx_k. Then
// |x'_k s| / f'_k = g |x_k s| / f_k for every s, so the program has the same
// optimal s and its t is g lambda_max; g is returned.
double divide_into_units(std::vector<ProgramColumn>& columns, std::size_t rows) {
  double largest_factor = 0;
  for (ProgramColumn& column : columns) {
    const double unit = unit_of(column.values, column.rows ? column.nonzeros : rows, column.scale);
    column.scale /= unit;
    column.penalty /= unit;
    largest_factor = std::max(largest_factor, column.penalty);
  }
  const double g = unit_of(&largest_factor, 1, 1.0);
  for (ProgramColumn& column : columns) column.penalty /= g;
  return g;
}

}  // namespace

namespace {

// x_k's for a column held dense or compressed, with its scale.
double signed_sum(const ProgramColumn& column, const std::vector<double>& sign, std::size_t rows) {
  double sum = 0;
  if (column.rows) {
    for (std::size_t e = 0; e < column.nonzeros; ++e) sum += sign[column.rows[e]] * column.values[e] * column.scale;
  } else {
    for (std::size_t r = 0; r < rows; ++r) sum += sign[r] * column.values[r] * column.scale;
  }
  return sum;
}

// s_E of the free columns' equations z_c' s = 0 with s fixed to `sign` off
// E, by elimination with partial pivoting; false when E has not one row per
// free column, a pivot is small beside its column's entries, or some s_e
// leaves [-1, 1].
constexpr double kUniquePivot = 1e-9;
constexpr double kSignRoom = 1e-9;

bool unique_signs(const std::vector<ProgramColumn>& free_columns, const std::vector<std::size_t>& on_e,
                  std::vector<double>& sign) {
  const std::size_t n = on_e.size();
  if (n != free_columns.size()) return false;
  std::vector<double> m(n * (n + 1));  // row c: z_c on E, then the right-hand side
  for (std::size_t c = 0; c < n; ++c) {
    const ProgramColumn& z = free_columns[c];
    double fixed = 0, size = 0;
    for (std::size_t r = 0; r < sign.size(); ++r) fixed += sign[r] * z.values[r] * z.scale;
    for (std::size_t e = 0; e < n; ++e) {
      m[c * (n + 1) + e] = z.values[on_e[e]] * z.scale;
      size = std::max(size, std::fabs(m[c * (n + 1) + e]));
    }
    if (!(size > 0)) return false;
    for (std::size_t e = 0; e <= n; ++e) m[c * (n + 1) + e] /= size;
    m[c * (n + 1) + n] = -fixed / size;
  }
  for (std::size_t e = 0; e < n; ++e) {
    std::size_t pivot = e;
    for (std::size_t c = e + 1; c < n; ++c)
      if (std::fabs(m[c * (n + 1) + e]) > std::fabs(m[pivot * (n + 1) + e])) pivot = c;
    if (!(std::fabs(m[pivot * (n + 1) + e]) > kUniquePivot)) return false;
    for (std::size_t k = 0; k <= n; ++k) std::swap(m[e * (n + 1) + k], m[pivot * (n + 1) + k]);
    for (std::size_t c = 0; c < n; ++c) {
      if (c == e) continue;
      const double f = m[c * (n + 1) + e] / m[e * (n + 1) + e];
      if (f == 0) continue;
      for (std::size_t k = e; k <= n; ++k) m[c * (n + 1) + k] -= f * m[e * (n + 1) + k];
    }
  }
  for (std::size_t e = 0; e < n; ++e) {
    const double s = m[e * (n + 1) + n] / m[e * (n + 1) + e];
    if (!(std::fabs(s) <= 1 + kSignRoom)) return false;
    sign[on_e[e]] = std::clamp(s, -1.0, 1.0);
  }
  return true;
}

LambdaMax limit_of(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                   ProgramWorkspace& workspace, bool unique_first) {
  LambdaMax result;
  std::vector<ProgramColumn> free_columns;
  std::vector<ProgramColumn> penalised;
  std::vector<std::size_t> free_index;
  for (std::size_t j = 0; j < columns.size(); ++j) {
    if (columns[j].penalty > 0) {
      penalised.push_back(columns[j]);
    } else {
      free_index.push_back(j);
      free_columns.push_back({columns[j].values, columns[j].scale, 0.0, columns[j].rows, columns[j].nonzeros});
    }
  }

  // The fit of the free terms alone.
  const std::size_t rows = response.size();
  ProgramSolution& free_fit = result.free_fit;
  std::vector<double> residual = response;
  std::vector<char> zero(rows, 0);
  std::vector<double> free_duals;
  lp::L1DualBasis free_basis;
  if (free_columns.empty()) {
    free_fit.coefficients.clear();
    free_fit.objective = 0;
    for (std::size_t r = 0; r < rows; ++r) {
      zero[r] = response[r] == 0;
      free_fit.objective += std::fabs(response[r]);
    }
  } else {
    ProgramSolution solved;
    solve_l1_program(response, free_columns, workspace, solved);
    free_fit.simplex_outcome = solved.simplex_outcome;
    free_fit.outcome = solved.outcome;
    free_fit.objective = solved.objective;
    free_fit.coefficients = solved.coefficients;
    zero = solved.zero_residual;
    free_duals = solved.duals;
    if (dual_basis(workspace, free_basis))
      for (std::int32_t& k : free_basis.columns) k = static_cast<std::int32_t>(free_index[static_cast<std::size_t>(k)]);
    for (std::size_t r = 0; r < rows; ++r) {
      for (std::size_t j = 0; j < free_columns.size(); ++j)
        if (!free_columns[j].rows)
          residual[r] -= free_columns[j].values[r] * free_columns[j].scale * solved.coefficients[j];
    }
    for (std::size_t j = 0; j < free_columns.size(); ++j) {
      const ProgramColumn& column = free_columns[j];
      if (!column.rows) continue;
      for (std::size_t e = 0; e < column.nonzeros; ++e)
        residual[column.rows[e]] -= column.values[e] * column.scale * solved.coefficients[j];
    }
  }
  // Spread the free coefficients over all columns (penalised ones 0).
  std::vector<double> all(columns.size(), 0.0);
  for (std::size_t i = 0; i < free_index.size(); ++i) all[free_index[i]] = free_fit.coefficients[i];
  free_fit.coefficients = std::move(all);
  free_fit.zero_residual = zero;
  if (free_fit.outcome != SolveOutcome::optimal) {
    result.outcome = free_fit.outcome;
    result.value = NAN;
    return result;
  }
  if (penalised.empty()) return result;

  std::vector<double> sign(rows, 0.0);
  std::vector<std::size_t> on_e;
  for (std::size_t r = 0; r < rows; ++r) {
    if (zero[r]) {
      on_e.push_back(r);
    } else {
      sign[r] = residual[r] > 0 ? 1.0 : -1.0;
    }
  }
  result.residual_sign = sign;
  if (on_e.empty()) {
    for (const ProgramColumn& column : penalised)
      result.value = std::max(result.value, std::fabs(signed_sum(column, sign, rows)) / column.penalty);
    return result;
  }
  if (unique_first) {
    std::vector<double> unique = sign;
    std::vector<std::vector<double>> buffers(free_columns.size());
    std::vector<ProgramColumn> dense_free = free_columns;
    for (std::size_t k = 0; k < free_columns.size(); ++k) {
      dense_free[k].values = dense_values(free_columns[k], rows, buffers[k]);
      dense_free[k].rows = nullptr;
      dense_free[k].nonzeros = 0;
    }
    if (unique_signs(dense_free, on_e, unique)) {
      for (const ProgramColumn& column : penalised)
        result.value = std::max(result.value, std::fabs(signed_sum(column, unique, rows)) / column.penalty);
      return result;
    }
  }
  if (on_e.size() > kLargestSmallProgram) {
    if (free_columns.empty()) free_duals = sign;
    const FitsBreakpoint found =
        lambda_max_by_fits(response, columns, free_duals, zero, free_fit.objective, free_basis, workspace);
    result.value = found.value;
    result.outcome = found.outcome;
    return result;
  }
  std::vector<ProgramColumn> small = penalised;
  small.insert(small.end(), free_columns.begin(), free_columns.end());
  // The program is feasible (the free fit's residual signs are a dual
  // optimum); found infeasible, or with an optimum that fails its check, it
  // is solved again without the equality rows that the others imply. Should
  // that fail too, the value is NaN with the outcome saying why: never a
  // weight that is not shown to be the smallest.
  const double g = divide_into_units(small, rows);
  solve_small_program(small, sign, on_e, false, result);
  if (result.outcome == SolveOutcome::infeasible || result.outcome == SolveOutcome::inexact)
    solve_small_program(small, sign, on_e, true, result);
  result.value /= g;
  return result;
}

}  // namespace

LambdaMax lambda_max(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                     ProgramWorkspace& workspace) {
  return limit_of(response, columns, workspace, false);
}

LambdaMax lambda_max_from_unique_signs(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                                       ProgramWorkspace& workspace) {
  return limit_of(response, columns, workspace, true);
}

}  // namespace model
