#include "model/working_set.hpp"

#include <algorithm>
#include <cmath>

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
  const std::size_t first = first_working_set_size(response.size());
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
  for (;;) {
    set.clear();
    sub.clear();
    for (std::size_t j = 0; j < columns.size(); ++j) {
      if (!chosen[j]) continue;
      set.push_back(j);
      sub.push_back(columns[j]);
    }
    solve_l1_program(response, sub, workspace, solution);
    std::size_t added = 0;
    if (solution.outcome == SolveOutcome::optimal) {
      for (std::size_t j = 0; j < columns.size(); ++j) {
        if (chosen[j]) continue;
        if (std::fabs(dot(columns[j], solution.duals)) > columns[j].penalty + tolerance) {
          chosen[j] = 1;
          ++added;
        }
      }
    }
    if (added == 0) break;
    // A dense solution: once the set would hold half the penalised columns,
    // the next solve takes them all rather than growing the set round by round.
    if (2 * (set.size() - free_count + added) > penalised.size()) std::fill(chosen.begin(), chosen.end(), 1);
  }
  std::vector<double> all(columns.size(), 0.0);
  for (std::size_t i = 0; i < set.size(); ++i) all[set[i]] = solution.coefficients[i];
  solution.coefficients = std::move(all);
}

}  // namespace model
