#include "model/path_fit.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <stdexcept>

#include "common/parallel_for.hpp"
#include "common/thread_budget.hpp"
#include "common/usable_memory.hpp"
#include "model/design.hpp"
#include "model/l1_path.hpp"
#include "model/random_stream.hpp"
#include "model/row_groups.hpp"
#include "model/study_memory.hpp"

namespace model {

namespace {

enum class Mode { path, cv, stability };

// What every gene's work shares.
struct Plan {
  Mode mode = Mode::path;
  PathOptions path;
  SelectionOptions selection;
  StabilityOptions stability;
  std::size_t weights = 0;
  std::vector<RowGroup> groups;
  std::vector<std::size_t> fold;  // cross-validation: per row
  std::size_t take = 0;           // stability: groups per subsample
};

struct Worker {
  GeneDesign design;
  ProgramWorkspace workspace;
  std::vector<double> response;
  std::vector<ProgramColumn> columns;
  std::vector<double> dense_terms;  // the gene's compressed terms, expanded
  std::vector<std::size_t> entry;   // per column: the first weight at which its coefficient is not zero
  PathPoint reported;               // the full path's point at the weight reported
  std::vector<double> expanded;     // a subsample's coefficients, one per column of the gene
  std::vector<std::size_t> rows;
  std::vector<double> sub_response;
  std::vector<double> sub_values;
  std::vector<ProgramColumn> sub_columns;
  std::vector<std::size_t> free_order;  // the gene's free columns in their rank check's order
  FreeColumnBasis sub_basis;
  std::vector<std::size_t> sub_index;  // the gene's column of each of sub_columns; empty: the same columns
  std::vector<std::size_t> counts;     // stability: per weight and column
  PathStarts starts;                   // the last subsample's or fold's optima, per weight
};

[[noreturn]] void refuse(const std::string& what) { throw std::invalid_argument(what); }

void check_path(const PathOptions& path) {
  if (path.weights < 2) refuse("a weight path needs at least 2 weights");
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(path.min_ratio > 0 && path.min_ratio < 1)) refuse("the smallest weight ratio of a path must lie in (0, 1)");
}

void check_stability(const StabilityOptions& stability) {
  if (stability.subsamples < 1) refuse("stability ranking needs at least 1 subsample");
  if (!(stability.fraction > 0 && stability.fraction <= 1)) refuse("the subsample share must lie in (0, 1]");
  // The lower end must be above 0 because stability_scores divides penalties by a weight that can
  // equal it.
  if (stability.randomize && !(*stability.randomize > 0 && *stability.randomize <= 1))
    refuse("the randomised penalty weights' lower end must lie in (0, 1]");
}

// A free column that the earlier free ones span over the subsample's rows
// (the phase of a course left out, zero there; the phases of the courses
// taken, which sum to the intercept there) is left out of its program, as
// the design leaves out those that the gene's rows do not tell apart.
void leave_out_spanned_columns(std::size_t rows, Worker& w) {
  w.sub_index.clear();
  w.sub_basis = FreeColumnBasis(rows);
  std::vector<char> spanned(w.sub_columns.size(), 0);
  bool any = false;
  for (std::size_t j : w.free_order) {
    if (w.sub_basis.add(w.sub_columns[j].values, "")) spanned[j] = any = true;
  }
  if (!any) return;
  std::size_t kept = 0;
  for (std::size_t j = 0; j < w.sub_columns.size(); ++j) {
    if (spanned[j]) continue;
    w.sub_index.push_back(j);
    w.sub_columns[kept++] = w.sub_columns[j];
  }
  w.sub_columns.resize(kept);
}

// The gene's design restricted to `rows`, into the worker's buffers; the
// columns' penalties are their factors.
void take_rows(const std::vector<std::size_t>& rows, Worker& w) {
  const std::size_t n = rows.size();
  w.sub_response.resize(n);
  for (std::size_t i = 0; i < n; ++i) w.sub_response[i] = w.response[rows[i]];
  w.sub_values.resize(w.columns.size() * n);
  w.sub_columns.resize(w.columns.size());
  for (std::size_t j = 0; j < w.columns.size(); ++j) {
    double* out = &w.sub_values[j * n];
    for (std::size_t i = 0; i < n; ++i) out[i] = w.columns[j].values[rows[i]];
    w.sub_columns[j] = {out, w.columns[j].scale, w.columns[j].penalty};
  }
  leave_out_spanned_columns(n, w);
}

double ratio_of(const Plan& plan, std::size_t k) { return path_ratio(k, plan.weights, plan.path.min_ratio); }

// The first outcome that is not optimal, of the path's lambda_max or else of
// its points in path order.
class WorstOutcome {
 public:
  void note(const PathPoint& point) {
    if (points_ == SolveOutcome::optimal) points_ = point.outcome;
  }
  SolveOutcome of(const PathLimit& limit) const {
    return limit.lambda_max_outcome != SolveOutcome::optimal ? limit.lambda_max_outcome : points_;
  }

 private:
  SolveOutcome points_ = SolveOutcome::optimal;
};

// `worst` takes `found` when it is still optimal: the first that is not
// optimal in the order of the solves.
void note_outcome(SolveOutcome found, SolveOutcome& worst) {
  if (worst == SolveOutcome::optimal) worst = found;
}

// The subsample's point with one coefficient per column of the gene.
const std::vector<double>& gene_coefficients(const PathPoint& point, Worker& w) {
  if (w.sub_index.empty()) return point.coefficients;
  w.expanded.assign(w.columns.size(), 0.0);
  for (std::size_t i = 0; i < w.sub_index.size(); ++i) w.expanded[w.sub_index[i]] = point.coefficients[i];
  return w.expanded;
}

// Walks the subsample's path, each point's coefficients one per column of
// the gene; notes the path's first outcome that is not optimal in `worst`.
void walk_sub_path(const Plan& plan, Worker& w, SolveOutcome& worst,
                   const std::function<void(std::size_t, const std::vector<double>&)>& visit) {
  WorstOutcome found;
  w.starts.row_keys = w.rows;
  w.starts.column_keys.resize(w.sub_columns.size());
  for (std::size_t j = 0; j < w.sub_columns.size(); ++j)
    w.starts.column_keys[j] = w.sub_index.empty() ? j : w.sub_index[j];
  const PathLimit limit = walk_path(
      w.sub_response, w.sub_columns, plan.weights, [&](std::size_t k) { return ratio_of(plan, k); }, plan.path.warm,
      w.workspace,
      [&](std::size_t k, const PathPoint& point) {
        found.note(point);
        visit(k, gene_coefficients(point, w));
      },
      w.starts);
  note_outcome(found.of(limit), worst);
}

// Picks the terms that become pairs; gene_path's walk through fit.strengths relies on report_terms
// using the same rule.
bool is_edge(const Term& term, bool self_edges) {
  return term.kind == TermKind::regulator || (term.kind == TermKind::self && self_edges);
}

// Sum of absolute residuals of `coefficients` over the rows of fold `f`.
double held_out_error(const Worker& w, const std::vector<std::size_t>& fold, std::size_t f,
                      const std::vector<double>& coefficients) {
  double total = 0;
  for (std::size_t r = 0; r < w.response.size(); ++r) {
    if (fold[r] != f) continue;
    double fitted = 0;
    for (std::size_t j = 0; j < w.columns.size(); ++j) {
      if (coefficients[j] != 0) fitted += w.columns[j].values[r] * w.columns[j].scale * coefficients[j];
    }
    total += std::fabs(w.response[r] - fitted);
  }
  return total;
}

// Cross-validation of the gene: its errors per ratio, and the index chosen.
std::size_t cross_validate(const Plan& plan, Worker& w, GenePath& out, SolveOutcome& worst) {
  const std::size_t folds = plan.selection.folds;
  const std::size_t weights = plan.weights;
  std::vector<double> fold_mean(folds * weights, 0.0);
  std::vector<double> total(weights, 0.0);
  for (std::size_t f = 0; f < folds; ++f) {
    w.rows.clear();
    std::size_t held = 0;
    for (std::size_t r = 0; r < plan.fold.size(); ++r) {
      if (plan.fold[r] == f) {
        ++held;
      } else {
        w.rows.push_back(r);
      }
    }
    take_rows(w.rows, w);
    walk_sub_path(plan, w, worst, [&](std::size_t k, const std::vector<double>& coefficients) {
      const double error = held_out_error(w, plan.fold, f, coefficients);
      total[k] += error;
      fold_mean[f * weights + k] = held > 0 ? error / static_cast<double>(held) : 0.0;
    });
  }
  const double rows = static_cast<double>(plan.fold.size());
  out.cv_error.resize(weights);
  out.cv_standard_error.resize(weights);
  for (std::size_t k = 0; k < weights; ++k) {
    out.cv_error[k] = total[k] / rows;
    double mean = 0;
    for (std::size_t f = 0; f < folds; ++f) mean += fold_mean[f * weights + k];
    mean /= static_cast<double>(folds);
    double spread = 0;
    for (std::size_t f = 0; f < folds; ++f) spread += std::pow(fold_mean[f * weights + k] - mean, 2);
    out.cv_standard_error[k] =
        std::sqrt(spread / static_cast<double>(folds - 1)) / std::sqrt(static_cast<double>(folds));
  }
  // Ties go to the larger weight (the sparser fit).
  std::size_t best = 0;
  for (std::size_t k = 1; k < weights; ++k)
    if (out.cv_error[k] < out.cv_error[best]) best = k;
  if (!plan.selection.one_se) return best;
  const double bound = out.cv_error[best] + out.cv_standard_error[best];
  for (std::size_t k = 0; k < best; ++k)
    if (out.cv_error[k] <= bound) return k;
  return best;
}

// Per column, the largest share over the weights of the subsamples whose
// fit gives it a strength.
std::vector<double> stability_scores(const Plan& plan, Worker& w, std::size_t target, SolveOutcome& worst) {
  const StabilityOptions& options = plan.stability;
  const std::size_t weights = plan.weights;
  const std::size_t columns = w.columns.size();
  w.counts.assign(weights * columns, 0);
  // Keyed by the gene's index + 1 (0 is the folds' stream).
  RandomStream stream(options.seed, static_cast<std::uint64_t>(target) + 1);
  for (std::size_t b = 0; b < options.subsamples; ++b) {
    w.rows = subsample_rows(plan.groups, plan.take, stream);
    take_rows(w.rows, w);
    if (options.randomize) {
      const double low = *options.randomize;
      for (ProgramColumn& column : w.sub_columns) {
        if (column.penalty > 0) column.penalty /= low + (1.0 - low) * stream.uniform();
      }
    }
    walk_sub_path(plan, w, worst, [&](std::size_t k, const std::vector<double>& c) {
      for (std::size_t j = 0; j < columns; ++j)
        if (c[j] != 0) ++w.counts[k * columns + j];
    });
  }
  std::vector<double> score(columns, 0.0);
  for (std::size_t j = 0; j < columns; ++j) {
    std::size_t most = 0;
    for (std::size_t k = 0; k < weights; ++k) most = std::max(most, w.counts[k * columns + j]);
    score[j] = static_cast<double>(most) / static_cast<double>(options.subsamples);
  }
  return score;
}

void gene_path(const SharedDesign& shared, const Plan& plan, std::size_t position, Worker& w, GenePath& out) {
  const FitOptions& options = shared.options();
  build_gene_design(shared, position, w.design);
  const GeneDesign& design = w.design;
  w.response = design.response;
  for (double& y : w.response) y *= design.response_scale;
  w.columns.clear();
  // The path's methods read each column whole: a compressed term is expanded.
  std::size_t compressed = 0;
  for (const Term& term : design.terms) compressed += term.rows ? 1 : 0;
  w.dense_terms.assign(compressed * w.response.size(), 0.0);
  double* next = w.dense_terms.data();
  for (const Term& term : design.terms) {
    const double* values = term.values;
    if (term.rows) {
      for (std::size_t e = 0; e < term.nonzeros; ++e) next[term.rows[e]] = term.values[e];
      values = next;
      next += w.response.size();
    }
    w.columns.push_back({values, term.scale, term.factor});
  }
  w.free_order = free_term_order(design);

  w.starts.weights.clear();
  out = GenePath{};
  out.position = position;
  out.warnings = design.warnings;
  // Cross-validation chooses the weight reported before the full path is
  // walked, so that only that weight's point is kept of it.
  const std::size_t weights = plan.weights;
  std::size_t reported = weights - 1;
  SolveOutcome cv_worst = SolveOutcome::optimal;
  if (plan.mode == Mode::cv) {
    out.ratios.resize(weights);
    for (std::size_t k = 0; k < weights; ++k) out.ratios[k] = ratio_of(plan, k);
    reported = cross_validate(plan, w, out, cv_worst);
  }
  constexpr std::size_t kNever = static_cast<std::size_t>(-1);
  w.entry.assign(w.columns.size(), kNever);
  WorstOutcome found;
  const PathLimit limit = walk_path(
      w.response, w.columns, weights, [&](std::size_t k) { return ratio_of(plan, k); }, plan.path.warm, w.workspace,
      [&](std::size_t k, const PathPoint& point) {
        found.note(point);
        for (std::size_t j = 0; j < point.coefficients.size(); ++j) {
          if (w.entry[j] == kNever && point.coefficients[j] != 0) w.entry[j] = k;
        }
        if (k == reported) w.reported = point;
      });
  // The full path's outcome first, then the folds', then the subsamples'.
  SolveOutcome worst = found.of(limit);
  note_outcome(cv_worst, worst);
  std::vector<double> stability;
  if (plan.mode == Mode::stability) stability = stability_scores(plan, w, design.target, worst);

  const PathPoint& point = w.reported;
  GeneFit& fit = out.fit;
  fit.target = design.target;
  fit.lambda_max = limit.lambda_max;
  fit.lambda_max_outcome = limit.lambda_max_outcome;
  fit.lambda = point.lambda;
  fit.objective = point.objective;
  fit.outcome = worst;
  fit.simplex_outcome = point.simplex_outcome;
  out.ratio = point.ratio;
  report_terms(design, point.coefficients, options.self_edges, shared.study().covariates.names.size(), fit);

  // The pairs, in term order as fit.strengths; their strengths are read from
  // there, so that both give the same numbers.
  std::size_t next_strength = 0;
  for (std::size_t j = 0; j < design.terms.size(); ++j) {
    const Term& term = design.terms[j];
    if (!is_edge(term, options.self_edges)) continue;
    PathPair pair;
    pair.regulator = term.source;
    if (w.entry[j] != kNever) pair.entry_ratio = ratio_of(plan, w.entry[j]);
    if (!stability.empty()) pair.stability = stability[j];
    const bool has_strength = point.coefficients[j] != 0;
    if (has_strength) {
      const Strength& s = fit.strengths[next_strength++];
      pair.strength = s.strength;
      pair.scaled_size = s.scaled_size;
    }
    if (pair.entry_ratio > 0 || pair.stability > 0) out.pairs.push_back(pair);
  }
}

std::vector<std::string> run(const StudyData& study, const FitOptions& fit, Plan& plan, const GeneSink& sink) {
  check_path(plan.path);
  const SharedDesign shared(study, fit);
  plan.weights = plan.path.weights;
  plan.groups = row_groups(study);
  if (plan.mode == Mode::cv) plan.fold = fold_of_rows(plan.groups, plan.selection.folds, plan.selection.seed);
  if (plan.mode == Mode::stability) {
    check_stability(plan.stability);
    if (!study.series.empty() && (plan.stability.intervals || plan.groups.size() < 2)) {
      std::vector<RowGroup> single;
      for (const RowGroup& g : plan.groups)
        for (std::size_t r = 0; r < g.count; ++r) single.push_back({g.first + r, 1});
      plan.groups = std::move(single);
    }
    const double wanted = std::floor(plan.stability.fraction * static_cast<double>(plan.groups.size()) + 0.5);
    plan.take =
        std::clamp<std::size_t>(static_cast<std::size_t>(wanted), 1, std::max<std::size_t>(1, plan.groups.size()));
  }
  std::mutex sink_mutex;
  std::size_t done = 0;
  const unsigned threads = fit.threads > 0 ? fit.threads : common::thread_budget();
  const PathKeeps keeps{plan.weights, plan.mode == Mode::cv ? plan.selection.folds : 0, plan.mode == Mode::stability};
  check_memory(study_memory(shared, threads, keeps), common::usable_memory_bytes());
  common::parallel_workers(study.targets.size(), threads, [&](common::WorkItems& items) {
    Worker worker;
    GenePath result;
    while (const std::optional<std::size_t> position = items.next()) {
      try {
        gene_path(shared, plan, *position, worker, result);
      } catch (const OutOfMemory&) {
        throw;
      } catch (const std::bad_alloc&) {
        throw gene_out_of_memory(shared, *position, worker.design);
      }
      const std::lock_guard<std::mutex> lock(sink_mutex);
      sink(std::move(result));
      if (fit.on_gene_done) fit.on_gene_done(++done);
    }
  });
  return shared.warnings();
}

PathFitResult collect(const StudyData& study, const FitOptions& fit, Plan& plan) {
  PathFitResult result;
  result.genes.resize(study.targets.size());
  // The genes vector has its full size beforehand, so each gene moves into its own slot whatever
  // the finishing order.
  result.warnings = run(study, fit, plan, [&](GenePath&& gene) { result.genes[gene.position] = std::move(gene); });
  result.counts.genes = result.genes.size();
  // Runs after all genes are in, so the gene warnings follow the study-wide ones in target order
  // on any number of threads.
  for (const GenePath& gene : result.genes) {
    result.warnings.insert(result.warnings.end(), gene.warnings.begin(), gene.warnings.end());
    const bool optimal =
        gene.fit.outcome == SolveOutcome::optimal && gene.fit.lambda_max_outcome == SolveOutcome::optimal;
    ++(optimal ? result.counts.optimal : result.counts.not_optimal);
    result.counts.edges += gene.fit.strengths.size();
  }
  return result;
}

// Sets only the caller's choices; ratios, groups, fold and take stay empty until run fills them.
Plan path_plan(const PathOptions& path) {
  Plan plan;
  plan.path = path;
  return plan;
}

Plan cv_plan(const PathOptions& path, const SelectionOptions& selection) {
  Plan plan = path_plan(path);
  plan.mode = Mode::cv;
  plan.selection = selection;
  return plan;
}

Plan stability_plan(const PathOptions& path, const StabilityOptions& stability) {
  Plan plan = path_plan(path);
  plan.mode = Mode::stability;
  plan.stability = stability;
  return plan;
}

}  // namespace

std::vector<std::string> fit_path(const StudyData& study, const FitOptions& fit, const PathOptions& path,
                                  const GeneSink& sink) {
  Plan plan = path_plan(path);
  return run(study, fit, plan, sink);
}

std::vector<std::string> select_by_cv(const StudyData& study, const FitOptions& fit, const PathOptions& path,
                                      const SelectionOptions& selection, const GeneSink& sink) {
  Plan plan = cv_plan(path, selection);
  return run(study, fit, plan, sink);
}

std::vector<std::string> stability_ranking(const StudyData& study, const FitOptions& fit, const PathOptions& path,
                                           const StabilityOptions& stability, const GeneSink& sink) {
  Plan plan = stability_plan(path, stability);
  return run(study, fit, plan, sink);
}

PathFitResult fit_path(const StudyData& study, const FitOptions& fit, const PathOptions& path) {
  Plan plan = path_plan(path);
  return collect(study, fit, plan);
}

PathFitResult select_by_cv(const StudyData& study, const FitOptions& fit, const PathOptions& path,
                           const SelectionOptions& selection) {
  Plan plan = cv_plan(path, selection);
  return collect(study, fit, plan);
}

PathFitResult stability_ranking(const StudyData& study, const FitOptions& fit, const PathOptions& path,
                                const StabilityOptions& stability) {
  Plan plan = stability_plan(path, stability);
  return collect(study, fit, plan);
}

}  // namespace model
