#include "model/l1_path.hpp"

#include <algorithm>
#include <cmath>

#include "lp/row_products.hpp"
#include "model/lambda_max.hpp"
#include "model/working_set.hpp"

namespace model {

namespace {

// The columns a warm path solves on: every free column and, to start with,
// the penalised ones most likely to enter (the working set's first choice,
// working_set.hpp); a column joins when the duals of a weight's optimum
// price it in, at that weight or at the next (so that the next weight's
// warm start has it already). The set only grows along the path; each time
// it does, its program is solved from the start, and otherwise from the last
// weight's basis.
class WarmSet {
 public:
  static constexpr std::size_t kWholeColumnsPerRow = 3;
  static constexpr std::size_t kStartColumnsPerRow = 2;

  WarmSet(const std::vector<ProgramColumn>& columns, const std::vector<double>& residual_sign)
      : chosen_(columns.size(), 0) {
    std::vector<std::size_t> penalised;
    std::vector<double> score(columns.size(), 0.0);
    for (std::size_t j = 0; j < columns.size(); ++j) {
      if (columns[j].penalty > 0) {
        penalised.push_back(j);
        score[j] = std::fabs(column_product(columns[j], residual_sign)) / columns[j].penalty;
      } else {
        chosen_[j] = 1;
      }
    }
    penalised_ = penalised.size();
    // A program of few columns for its rows is solved whole: the rebuilds of
    // a growing set would cost more than its smaller tableau saves, while a
    // wide one gains from the set (bench/README.md, The working set's sizes).
    const std::size_t rows = residual_sign.size();
    const std::size_t first = first_working_set_size(rows);
    if (penalised.size() <= first || penalised.size() <= kWholeColumnsPerRow * rows) {
      std::fill(chosen_.begin(), chosen_.end(), 1);
      return;
    }
    // The first `first` by score, ties in column order: the set a stable
    // sort by score would put first.
    const auto before = [&](std::size_t a, std::size_t b) {
      return score[a] > score[b] || (score[a] == score[b] && a < b);
    };
    std::nth_element(penalised.begin(), penalised.begin() + static_cast<std::ptrdiff_t>(first), penalised.end(),
                     before);
    for (std::size_t i = 0; i < first; ++i) chosen_[penalised[i]] = 1;
  }

  // Warm starts from the programs of `starts` (l1_path.hpp: PathStarts);
  // the set takes every column that the last program's optima gave a
  // strength, at any weight.
  void link(PathStarts& starts, std::size_t rows, std::size_t columns) {
    keys_ = &starts;
    row_of_key_.clear();
    column_of_key_.clear();
    for (std::size_t r = 0; r < rows; ++r) {
      const std::size_t key = starts.row_keys[r];
      if (key >= row_of_key_.size()) row_of_key_.resize(key + 1, kAbsent);
      row_of_key_[key] = static_cast<std::int32_t>(r);
    }
    for (std::size_t j = 0; j < columns; ++j) {
      const std::size_t key = starts.column_keys[j];
      if (key >= column_of_key_.size()) column_of_key_.resize(key + 1, kAbsent);
      column_of_key_[key] = static_cast<std::int32_t>(j);
    }
    for (const GeneStart& start : starts.weights)
      if (start.held) join_active(start);
  }

  // `columns` carry the penalties of weight `lambda`; `next` is the weight
  // that follows; `start` is the weight's warm start when the set is linked.
  // The solution covers every column.
  void solve(const std::vector<double>& response, const std::vector<ProgramColumn>& columns, double lambda, double next,
             bool primed, ProgramWorkspace& workspace, ProgramSolution& solution, GeneStart* start = nullptr) {
    // A set that grew after its last solve has no tableau of its own yet;
    // linked, it starts from the basis on the smaller set.
    bool warm = primed && !grown_;
    bool from_basis = keys_ && primed && grown_;
    bool from_start = keys_ && !primed && start && start->held;
    grown_ = false;
    if (keys_ && start && start->held && join_active(*start) && warm) {
      warm = false;
      from_basis = true;
    }
    for (;;) {
      previous_.swap(set_);
      set_.clear();
      sub_.clear();
      for (std::size_t j = 0; j < columns.size(); ++j) {
        if (!chosen_[j]) continue;
        set_.push_back(j);
        sub_.push_back(columns[j]);
      }
      // A start is worth its basis of a row per column while the columns
      // are at most kStartColumnsPerRow times the rows; past that the
      // tableau solves from the start.
      from_basis = from_basis && sub_.size() <= kStartColumnsPerRow * response.size();
      from_start = from_start && sub_.size() <= kStartColumnsPerRow * response.size();
      const bool started = warm || from_basis || from_start;
      if (warm) {
        resolve_l1_program(response, sub_, workspace, solution);
      } else if (from_basis && dual_basis(workspace, basis_)) {
        solve_l1_program_from(response, sub_, grown_basis(columns.size()), workspace, solution);
      } else if (from_start) {
        solve_l1_program_from(response, sub_, start_basis(*start), workspace, solution);
      } else {
        solve_l1_program(response, sub_, workspace, solution);
      }
      if (started && solution.outcome != SolveOutcome::optimal) solve_l1_program(response, sub_, workspace, solution);
      warm = true;
      from_basis = from_start = false;
      if (solution.outcome != SolveOutcome::optimal || set_.size() == columns.size()) break;
      // Columns priced in at this weight must join; those priced in at the
      // next weight join too, so that it starts with them.
      double largest_penalty = 0;
      for (const ProgramColumn& column : columns) largest_penalty = std::max(largest_penalty, column.penalty);
      const double tolerance = 1e-9 * std::max(1.0, largest_penalty);
      std::size_t needed = 0, added = 0;
      price_left_out(columns, solution.duals);
      for (std::size_t i = 0; i < left_out_.size(); ++i) {
        const std::size_t j = left_out_[i];
        const double priced = std::fabs(prices_[i]);
        if (priced > columns[j].penalty + tolerance) ++needed;
        if (priced > columns[j].penalty * (next / lambda) + tolerance) {
          chosen_[j] = 1;
          ++added;
        }
      }
      if (added > 0 && 2 * (count_penalised(columns)) > penalised_) std::fill(chosen_.begin(), chosen_.end(), 1);
      if (needed == 0) {
        grown_ = added > 0;
        break;
      }
      warm = false;
      from_basis = keys_ != nullptr;
    }
    if (keys_ && start) keep_start(solution, *start);
    std::vector<double> all(columns.size(), 0.0);
    for (std::size_t i = 0; i < set_.size(); ++i) all[set_[i]] = solution.coefficients[i];
    solution.coefficients = std::move(all);
  }

 private:
  // prices_[i] = x_j' duals for the i-th column left out of the set, j =
  // left_out_[i]: four columns at a time, each sum over the rows in order as
  // column_product takes it.
  void price_left_out(const std::vector<ProgramColumn>& columns, const std::vector<double>& duals) {
    left_out_.clear();
    for (std::size_t j = 0; j < columns.size(); ++j)
      if (!chosen_[j]) left_out_.push_back(j);
    prices_.resize(left_out_.size());
    lp::multiply_rows(
        left_out_.size(), duals.size(), duals.data(), [&](std::size_t i) { return columns[left_out_[i]].values; },
        prices_.data());
    for (std::size_t i = 0; i < left_out_.size(); ++i) prices_[i] *= columns[left_out_[i]].scale;
  }

  std::size_t count_penalised(const std::vector<ProgramColumn>& columns) const {
    std::size_t count = 0;
    for (std::size_t j = 0; j < columns.size(); ++j) count += chosen_[j] && columns[j].penalty > 0;
    return count;
  }

  static constexpr std::int32_t kAbsent = -1;

  // The columns active in `start` join the set; true when any was not in it.
  bool join_active(const GeneStart& start) {
    bool joined = false;
    for (std::size_t key : start.active) {
      if (key >= column_of_key_.size() || column_of_key_[key] == kAbsent) continue;
      const auto j = static_cast<std::size_t>(column_of_key_[key]);
      if (chosen_[j]) continue;
      chosen_[j] = 1;
      joined = true;
    }
    return joined;
  }

  // The basis of the last solve (in basis_, on the set before it grew) on the
  // set as it is: its basic rows and basic t_j, and the t_j of the columns
  // that joined.
  const lp::L1DualBasis& grown_basis(std::size_t columns) {
    position_.assign(columns, kAbsent);
    for (std::size_t i = 0; i < set_.size(); ++i) position_[set_[i]] = static_cast<std::int32_t>(i);
    std::vector<char> was_in(columns, 0);
    for (std::size_t j : previous_) was_in[j] = 1;
    start_.rows = basis_.rows;
    start_.columns.clear();
    for (std::int32_t c : basis_.columns) start_.columns.push_back(position_[previous_[static_cast<std::size_t>(c)]]);
    for (std::size_t i = 0; i < set_.size(); ++i)
      if (!was_in[set_[i]]) start_.columns.push_back(static_cast<std::int32_t>(i));
    return start_;
  }

  // `start` in the numbering of this program and set: its rows that the
  // program holds, every column of the set but those active there basic.
  const lp::L1DualBasis& start_basis(const GeneStart& start) {
    start_.rows.clear();
    start_.columns.clear();
    for (std::size_t key : start.rows)
      if (key < row_of_key_.size() && row_of_key_[key] != kAbsent) start_.rows.push_back(row_of_key_[key]);
    active_.assign(set_.size(), 0);
    for (std::size_t key : start.active) {
      if (key >= column_of_key_.size() || column_of_key_[key] == kAbsent) continue;
      for (std::size_t i = 0; i < set_.size(); ++i)
        if (set_[i] == static_cast<std::size_t>(column_of_key_[key])) active_[i] = 1;
    }
    for (std::size_t i = 0; i < set_.size(); ++i)
      if (!active_[i]) start_.columns.push_back(static_cast<std::int32_t>(i));
    return start_;
  }

  // The optimum's rows on the fit and columns with a strength, in the gene's
  // numbering, as the next program's start at this weight.
  void keep_start(const ProgramSolution& solution, GeneStart& start) const {
    start.held = solution.outcome == SolveOutcome::optimal;
    start.rows.clear();
    start.active.clear();
    if (!start.held) return;
    for (std::size_t r = 0; r < solution.zero_residual.size(); ++r)
      if (solution.zero_residual[r]) start.rows.push_back(keys_->row_keys[r]);
    for (std::size_t i = 0; i < set_.size(); ++i)
      if (solution.coefficients[i] != 0) start.active.push_back(keys_->column_keys[set_[i]]);
  }

  std::vector<char> chosen_;
  bool grown_ = false;
  std::size_t penalised_ = 0;
  std::vector<std::size_t> set_;
  std::vector<ProgramColumn> sub_;
  std::vector<std::size_t> left_out_;
  std::vector<double> prices_;
  // Linked to warm starts: the keys, the program's row and column of each
  // gene row and column, the set before the last change and the bases.
  const PathStarts* keys_ = nullptr;
  std::vector<std::int32_t> row_of_key_;
  std::vector<std::int32_t> column_of_key_;
  std::vector<std::size_t> previous_;
  std::vector<std::int32_t> position_;
  std::vector<char> active_;
  lp::L1DualBasis basis_;
  lp::L1DualBasis start_;
};

}  // namespace

bool PathSolution::all_optimal() const {
  if (lambda_max_outcome != SolveOutcome::optimal) return false;
  for (const PathPoint& point : points)
    if (point.outcome != SolveOutcome::optimal) return false;
  return true;
}

std::vector<double> path_ratios(std::size_t weights, double min_ratio) {
  std::vector<double> ratios(weights);
  for (std::size_t k = 0; k < weights; ++k) ratios[k] = path_ratio(k, weights, min_ratio);
  return ratios;
}

double path_ratio(std::size_t k, std::size_t weights, double min_ratio) {
  if (k == 0) return 1.0;
  return std::pow(min_ratio, static_cast<double>(k) / static_cast<double>(weights - 1));
}

void solve_path(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                const std::vector<double>& ratios, bool warm, ProgramWorkspace& workspace, PathSolution& path) {
  path.points.resize(ratios.size());
  const PathLimit limit = walk_path(
      response, columns, ratios.size(), [&](std::size_t k) { return ratios[k]; }, warm, workspace,
      [&](std::size_t k, const PathPoint& point) { path.points[k] = point; });
  path.lambda_max = limit.lambda_max;
  path.lambda_max_outcome = limit.lambda_max_outcome;
}

namespace {

PathLimit walk(const std::vector<double>& response, const std::vector<ProgramColumn>& columns, std::size_t weights,
               const RatioAt& ratio_at, bool warm, ProgramWorkspace& workspace, const PointVisit& visit,
               PathStarts* starts) {
  // A subsample's or fold's weights need not match the small program's to
  // the last bit: its fits are read for which strengths are zero and for
  // held-out errors, neither of which turns on the last bit of a weight.
  const LambdaMax limit =
      starts ? lambda_max_from_unique_signs(response, columns, workspace) : lambda_max(response, columns, workspace);
  const PathLimit reached{limit.value, limit.outcome};
  const ProgramSolution& free_fit = limit.free_fit;
  PathPoint point;
  if (limit.outcome != SolveOutcome::optimal) {
    for (std::size_t k = 0; k < weights; ++k) {
      point = {ratio_at(k), NAN,           std::vector<double>(columns.size(), 0.0),
               NAN,         limit.outcome, free_fit.simplex_outcome};
      visit(k, point);
    }
    return reached;
  }

  // The response less the free fit, which is added back to every solution.
  std::vector<double> shifted = response;
  const std::vector<double>& start = free_fit.coefficients;
  for (std::size_t j = 0; j < columns.size(); ++j) {
    if (start[j] == 0) continue;
    for (std::size_t r = 0; r < shifted.size(); ++r) shifted[r] -= columns[j].values[r] * columns[j].scale * start[j];
  }
  std::vector<ProgramColumn> weighted = columns;
  WarmSet set(columns, limit.residual_sign);
  if (starts && warm) {
    starts->weights.resize(weights);
    set.link(*starts, response.size(), columns.size());
  }
  ProgramSolution solution;
  bool primed = false;  // the workspace holds the tableau of the last weight on the set
  for (std::size_t k = 0; k < weights; ++k) {
    point.ratio = ratio_at(k);
    point.lambda = point.ratio * limit.value;
    if (point.lambda >= limit.value) {
      point.coefficients = free_fit.coefficients;
      point.objective = free_fit.objective;
      point.outcome = free_fit.outcome;
      point.simplex_outcome = free_fit.simplex_outcome;
      visit(k, point);
      continue;
    }
    for (std::size_t j = 0; j < columns.size(); ++j) weighted[j].penalty = columns[j].penalty * point.lambda;
    if (!warm) {
      solve_on_working_set(shifted, weighted, limit.residual_sign, workspace, solution);
    } else {
      const double next = k + 1 < weights ? ratio_at(k + 1) * limit.value : point.lambda;
      set.solve(shifted, weighted, point.lambda, next, primed, workspace, solution,
                starts ? &starts->weights[k] : nullptr);
      primed = true;
    }
    point.coefficients = solution.coefficients;
    for (std::size_t j = 0; j < start.size(); ++j) point.coefficients[j] += start[j];
    point.objective = solution.objective;
    point.outcome = solution.outcome;
    point.simplex_outcome = solution.simplex_outcome;
    visit(k, point);
  }
  return reached;
}

}  // namespace

PathLimit walk_path(const std::vector<double>& response, const std::vector<ProgramColumn>& columns, std::size_t weights,
                    const RatioAt& ratio_at, bool warm, ProgramWorkspace& workspace, const PointVisit& visit) {
  return walk(response, columns, weights, ratio_at, warm, workspace, visit, nullptr);
}

PathLimit walk_path(const std::vector<double>& response, const std::vector<ProgramColumn>& columns, std::size_t weights,
                    const RatioAt& ratio_at, bool warm, ProgramWorkspace& workspace, const PointVisit& visit,
                    PathStarts& starts) {
  return walk(response, columns, weights, ratio_at, warm, workspace, visit, &starts);
}

}  // namespace model
