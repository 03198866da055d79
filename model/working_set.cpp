#include "model/working_set.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace model {

namespace {

double dot(const ProgramColumn& column, const std::vector<double>& weights) {
  double sum = 0;
  if (column.rows) {
    for (std::size_t e = 0; e < column.nonzeros; ++e) sum += weights[column.rows[e]] * column.values[e];
    return sum * column.scale;
  }
  for (std::size_t r = 0; r < weights.size(); ++r) sum += weights[r] * column.values[r];
  return sum * column.scale;
}

// The left-out columns whose |x_k' dual| exceeds their penalty by more than
// `tolerance`, at most `limit` of them: the largest |x_k' dual| / penalty
// first, ties in column order. Every left-out column is penalised.
std::vector<std::size_t> most_violated(const std::vector<ProgramColumn>& columns, const std::vector<char>& chosen,
                                       const std::vector<double>& duals, double tolerance, std::size_t limit) {
  std::vector<std::pair<double, std::size_t>> violated;
  for (std::size_t j = 0; j < columns.size(); ++j) {
    if (chosen[j]) continue;
    const double price = std::fabs(dot(columns[j], duals));
    if (price > columns[j].penalty + tolerance) violated.emplace_back(-price / columns[j].penalty, j);
  }
  const std::size_t kept = std::min(limit, violated.size());
  std::partial_sort(violated.begin(), violated.begin() + static_cast<std::ptrdiff_t>(kept), violated.end());
  std::vector<std::size_t> entering(kept);
  for (std::size_t i = 0; i < kept; ++i) entering[i] = violated[i].second;
  return entering;
}

// A design with compressed columns goes to the dual simplex over its non-zeros, whose exchanges grow with the set's
// columns whatever the rows: its set starts with this many penalised columns.
constexpr std::size_t kCompressedFirst = 16;

std::size_t first_size(std::size_t rows, const std::vector<ProgramColumn>& columns) {
  for (const ProgramColumn& column : columns)
    if (column.rows) return kCompressedFirst;
  return first_working_set_size(rows);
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
  if (penalised.size() > first) {
    std::vector<double> score(columns.size(), 0.0);
    for (std::size_t j : penalised) score[j] = std::fabs(dot(columns[j], residual_sign)) / columns[j].penalty;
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
    const std::vector<std::size_t> entering =
        most_violated(columns, chosen, solution.duals, tolerance, growth_limit(first));
    if (entering.empty()) break;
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
