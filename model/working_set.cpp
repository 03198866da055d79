#include "model/working_set.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "model/lambda_max_by_fits.hpp"

namespace model {

namespace {

// The left-out columns whose |x_k' dual| exceeds their penalty by more than
// `tolerance`, at most `limit` of them: the largest |x_k' dual| / penalty
// first, ties in column order. Every left-out column is penalised.
std::vector<std::size_t> most_violated(const std::vector<ProgramColumn>& columns, const std::vector<char>& chosen,
                                       const std::vector<double>& duals, double tolerance, std::size_t limit) {
  std::vector<std::pair<double, std::size_t>> violated;
  for (std::size_t j = 0; j < columns.size(); ++j) {
    if (chosen[j]) continue;
    const double price = std::fabs(column_product(columns[j], duals));
    if (price > columns[j].penalty + tolerance) violated.emplace_back(-price / columns[j].penalty, j);
  }
  const std::size_t kept = std::min(limit, violated.size());
  std::partial_sort(violated.begin(), violated.begin() + static_cast<std::ptrdiff_t>(kept), violated.end());
  std::vector<std::size_t> entering(kept);
  for (std::size_t i = 0; i < kept; ++i) entering[i] = violated[i].second;
  return entering;
}

// The set's columns whose x_j's a move of the dual keeps: the free ones (0 at every dual optimum), those with a
// strength (+-p_j at every one) and those at a bound of their box (+-p_j at this one: the vertex holds them there).
std::vector<std::size_t> fixing_columns(const std::vector<ProgramColumn>& sub, const std::vector<double>& coefficients,
                                        const std::vector<double>& prices, double tolerance) {
  std::vector<std::size_t> fixing;
  for (std::size_t i = 0; i < sub.size(); ++i)
    if (sub[i].penalty == 0 || coefficients[i] != 0 || std::fabs(prices[i]) >= sub[i].penalty - tolerance)
      fixing.push_back(i);
  return fixing;
}

// A column's entries on the rows the fit passes through, rows increasing.
struct OnFitEntries {
  std::vector<std::uint32_t> rows;
  std::vector<double> values;
};

OnFitEntries on_fit_entries(const ProgramColumn& column, const std::vector<char>& on_fit) {
  OnFitEntries entries;
  const std::size_t count = column.rows ? column.nonzeros : on_fit.size();
  for (std::size_t e = 0; e < count; ++e) {
    const std::size_t r = column.rows ? column.rows[e] : e;
    if (!on_fit[r]) continue;
    entries.rows.push_back(static_cast<std::uint32_t>(r));
    entries.values.push_back(column.values[e] * column.scale);
  }
  return entries;
}

// sum_r a_r b_r over the rows both hold.
double entries_product(const OnFitEntries& a, const OnFitEntries& b) {
  double sum = 0;
  for (std::size_t i = 0, k = 0; i < a.rows.size() && k < b.rows.size();) {
    if (a.rows[i] < b.rows[k]) {
      ++i;
    } else if (b.rows[k] < a.rows[i]) {
      ++k;
    } else {
      sum += a.values[i++] * b.values[k++];
    }
  }
  return sum;
}

// Per row on the fit, the least-squares combination of the fixing columns there that comes closest to `duals`
// (0 where none of them has an entry).
std::vector<double> least_norm_target(const std::vector<ProgramColumn>& sub, const std::vector<std::size_t>& fixing,
                                      const std::vector<char>& on_fit, const std::vector<double>& duals) {
  const std::size_t n = fixing.size();
  std::vector<OnFitEntries> on(n);
  for (std::size_t a = 0; a < n; ++a) on[a] = on_fit_entries(sub[fixing[a]], on_fit);
  std::vector<double> gram(n * n, 0.0), rhs(n, 0.0);
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t e = 0; e < on[a].rows.size(); ++e) rhs[a] += on[a].values[e] * duals[on[a].rows[e]];
    for (std::size_t b = 0; b <= a; ++b) gram[a * n + b] = gram[b * n + a] = entries_product(on[a], on[b]);
  }
  const std::vector<double> w = gram_solve(std::move(gram), n, rhs);
  std::vector<double> target(duals.size(), 0.0);
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t e = 0; e < on[a].rows.size(); ++e) target[on[a].rows[e]] += on[a].values[e] * w[a];
  return target;
}

// The largest step in [0, 1] along `change` that keeps `value` within [-bound, bound].
double step_within(double value, double change, double bound, double step) {
  if (change > 0 && value + step * change > bound) return (bound - value) / change;
  if (change < 0 && value + step * change < -bound) return (-bound - value) / change;
  return step;
}

// A dual optimum of the set's program that prices the left-out columns lower: on the rows the fit passes through,
// any s_r in [-1, 1] that keeps x_j's of the fixing columns is optimal too, and the solver's vertex leaves most of
// them at +-1 (a row with zero residual sits at a bound), which gives left-out columns large prices that no
// optimum needs. The rows on the fit move toward the least-squares values those columns allow, as far as [-1, 1]
// and the boxes of the set's other columns let them. False (and `duals` as given) when the fixing columns' products
// would move by more than `tolerance`, or nothing moves.
bool settle_duals(const std::vector<ProgramColumn>& sub, const ProgramSolution& solution, double tolerance,
                  std::vector<double>& duals) {
  std::vector<double> prices(sub.size());
  for (std::size_t i = 0; i < sub.size(); ++i) prices[i] = column_product(sub[i], duals);
  const std::vector<std::size_t> fixing = fixing_columns(sub, solution.coefficients, prices, tolerance);
  std::vector<double> change = least_norm_target(sub, fixing, solution.zero_residual, duals);
  for (std::size_t r = 0; r < duals.size(); ++r) change[r] = solution.zero_residual[r] ? change[r] - duals[r] : 0.0;
  std::vector<char> fixed(sub.size(), 0);
  for (std::size_t i : fixing) fixed[i] = 1;
  double step = 1;
  for (std::size_t r = 0; r < duals.size(); ++r) step = step_within(duals[r], change[r], 1.0, step);
  for (std::size_t i = 0; i < sub.size(); ++i) {
    const double moved = column_product(sub[i], change);
    if (fixed[i] && std::fabs(moved) > tolerance) return false;
    if (!fixed[i]) step = step_within(prices[i], moved, sub[i].penalty, step);
  }
  if (!(step > 0)) return false;
  for (std::size_t r = 0; r < duals.size(); ++r)
    if (change[r] != 0) duals[r] = std::clamp(duals[r] + step * change[r], -1.0, 1.0);
  return true;
}

// A design with compressed columns goes to the dual simplex over its non-zeros, whose exchanges grow with the set's
// columns whatever the rows: its set starts with this many penalised columns.
constexpr std::size_t kCompressedFirst = 16;

bool has_compressed(const std::vector<ProgramColumn>& columns) {
  for (const ProgramColumn& column : columns)
    if (column.rows) return true;
  return false;
}

std::size_t first_size(std::size_t rows, const std::vector<ProgramColumn>& columns) {
  return has_compressed(columns) ? kCompressedFirst : first_working_set_size(rows);
}

// The columns one round adds at most: as many as the first set holds. A
// program with few rows has few non-zero strengths, and every column priced
// in that does not end non-zero only enlarges the solves that follow.
std::size_t growth_limit(std::size_t first) { return first; }

// The next round starts from the last one's dual basis while the set stays
// within twice the rows: the dual simplex's J x J basis is then no larger
// than the tableau's rows by much, and the warm start saves most exchanges.
bool warm_start_pays(std::size_t rows, std::size_t set_size) { return set_size <= 2 * rows; }

}  // namespace

// An eighth of the rows: a smaller first set costs extra pricing rounds, a
// larger one a larger tableau in every round; an eighth is the fastest on
// generated steady-state studies with many TFs (bench/README.md, The
// working set's sizes).
std::size_t first_working_set_size(std::size_t rows) { return std::max<std::size_t>(16, rows / 8); }

void solve_on_working_set(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                          const std::vector<double>& residual_sign, ProgramWorkspace& workspace,
                          ProgramSolution& solution) {
  std::vector<std::size_t> penalised;
  std::vector<char> chosen(columns.size(), 0);
  double largest_penalty = 0;
  for (std::size_t j = 0; j < columns.size(); ++j) {
    largest_penalty = std::max(largest_penalty, columns[j].penalty);
    if (columns[j].penalty > 0) {
      penalised.push_back(j);
    } else {
      chosen[j] = 1;
    }
  }
  const std::size_t free_count = columns.size() - penalised.size();
  const std::size_t first = first_size(response.size(), columns);
  const bool compressed = has_compressed(columns);
  if (penalised.size() > first) {
    std::vector<double> score(columns.size(), 0.0);
    for (std::size_t j : penalised)
      score[j] = std::fabs(column_product(columns[j], residual_sign)) / columns[j].penalty;
    // Ties keep column order, so the set does not depend on the sort.
    std::stable_sort(penalised.begin(), penalised.end(),
                     [&](std::size_t a, std::size_t b) { return score[a] > score[b]; });
    for (std::size_t i = 0; i < first; ++i) chosen[penalised[i]] = 1;
  } else {
    std::fill(chosen.begin(), chosen.end(), 1);
  }

  const double tolerance = 1e-9 * std::max(1.0, largest_penalty);
  std::vector<std::size_t> set;
  std::vector<ProgramColumn> sub;
  std::vector<std::int32_t> position(columns.size(), -1);
  lp::L1DualBasis start;
  std::vector<double> prices_by;
  bool warm = false;
  for (;;) {
    // The last round's basis renumbered into this round's set, which holds
    // every column of the last one.
    if (warm) {
      for (std::int32_t& k : start.columns) k = static_cast<std::int32_t>(set[static_cast<std::size_t>(k)]);
    }
    set.clear();
    sub.clear();
    for (std::size_t j = 0; j < columns.size(); ++j) {
      if (!chosen[j]) continue;
      position[j] = static_cast<std::int32_t>(set.size());
      set.push_back(j);
      sub.push_back(columns[j]);
    }
    if (warm) {
      for (std::int32_t& k : start.columns) k = position[static_cast<std::size_t>(k)];
      solve_l1_program_from(response, sub, start, workspace, solution);
    } else {
      solve_l1_program(response, sub, workspace, solution);
    }
    if (solution.outcome != SolveOutcome::optimal) break;
    // A compressed design's left-out columns are priced with the settled dual where there is one.
    prices_by = solution.duals;
    if (compressed) settle_duals(sub, solution, tolerance, prices_by);
    const std::vector<std::size_t> entering = most_violated(columns, chosen, prices_by, tolerance, growth_limit(first));
    if (entering.empty()) {
      // The dual that priced every left-out column within its penalty: a dual optimum of the whole program.
      solution.duals = std::move(prices_by);
      break;
    }
    for (std::size_t j : entering) chosen[j] = 1;
    // A dense solution: once the set would hold half the penalised columns,
    // the next solve takes them all rather than growing the set round by round.
    std::size_t next = set.size() + entering.size();
    if (2 * (next - free_count) > penalised.size()) {
      std::fill(chosen.begin(), chosen.end(), 1);
      next = columns.size();
    }
    warm = dual_basis(workspace, start) && warm_start_pays(response.size(), next);
  }
  std::vector<double> all(columns.size(), 0.0);
  for (std::size_t i = 0; i < set.size(); ++i) all[set[i]] = solution.coefficients[i];
  solution.coefficients = std::move(all);
}

}  // namespace model
