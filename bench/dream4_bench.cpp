// dream4_bench: fits the DREAM4 in-silico networks with the per-gene model
// and scores the ranked pairs against each network's gold standard (the
// challenge's AUPR and AUROC, netscore/ranking_score.hpp).
//
//   dream4_bench DREAM4_DIR --size 10|100 [--networks 1,2,3] [--data ts|ss]
//                [--intercept] [--scale] [--perturbation] [--phases]
//                [--span K] [--steady-rows ko,kd,wt,mf]
//                [--self penalised|free|excluded]
//                [--threads N] [--seed N] [--weights K] [--min-ratio R]
//                (--single RATIO | --path | --cv FOLDS [--one-se]
//                 | --stability B [--fraction F] [--randomize A] [--intervals])
//                [--central | --lag L] [--from T] [--until T]
//                [--evidence [--bulk upper-decile|median] [--factors] [--mf-fit RATIO]
//                 [--no-fit] [--show-weights]]
//                [--correlation | --order1 | --course-ensemble] [--correlation-factors]
//                [--source "OPTIONS"]... [--equal-weights] [--normalise none|max|rank]
//                [--smooth K] [--dump DIR]
//
// Time series (ts): every gene a target and a regulator, the time courses of
// timeseries.tsv. Steady state (ss): the knockout, knockdown and
// multifactorial states as samples.
//   --perturbation  a free covariate of the time courses, 1 while the
//                   challenge's perturbation acts (t < 500)
//   --phases        one free covariate per time course, 1 while that
//                   course's perturbation acts (t < 500): each course
//                   perturbs its own genes (model/phase_covariates.hpp)
//   --span K        slopes over K intervals: each course is taken as the K
//                   courses of every K-th time point (start 0, 1, ..., K-1)
//   --steady-rows   steady states as time-course rows whose slope is 0
//                   (each a course of one state held for one time unit):
//                   ko knockouts, kd knockdowns, wt wildtype, mf
//                   multifactorial
//   --central       slopes by central differences, the regressors at the
//                   middle time point
//   --lag L         the regressors L time points before the slope's start
//   --from T, --until T  only the time points at T or later (from), at T or
//                   earlier (until) of each course
// Ranking: the fit's pairs in its own order (scaled size; entry ratio for
// --path; stability score), or with --evidence the ranking score of the
// knockout evidence and the fit (evidence::ranking_score; the fit's pair
// scores are its scaled sizes, entry ratios or stability scores):
//   --factors       the fit is guided by the knockouts' penalty factors
//                   (evidence/evidence_factors.hpp)
//   --mf-fit RATIO  a single fit of the multifactorial states (the fit's
//                   --intercept and --scale, RATIO x lambda_max) as one more
//                   source
//   --no-fit        the knockout evidence alone
//   --bulk B        each source's bulk in the combination: upper-decile
//                   (default) or median (evidence/combined_ranking.hpp)
//   --show-weights  each source's bulk, separation, agreement and weight,
//                   and its AUPR and AUROC alone, on standard error
// Time courses, further readings and their combinations:
//   --correlation   each pair's slope correlation given the fit's free terms
//                   (evidence/slope_correlation.hpp; -i, --phases and --self
//                   free say which)
//   --order1        the same given also the one other regulator that lowers
//                   it most
//   --course-ensemble  evidence::course_ensemble (the plain and phase fits,
//                   the correlations and the subset average combined;
//                   --single sets the fits' ratio, default 0.2; --bulk its
//                   bulk)
//   --correlation-factors  the fit guided by the penalty factors of its
//                   slope correlation (evidence/evidence_factors.hpp)
//   --source "OPTIONS"  (repeated) each a reading with its own options (the
//                   run's --size, --networks, --threads and --seed), the
//                   pairs ranked by evidence::combined_ranking of them
//                   (--bulk); --equal-weights: every source counts 1 on the
//                   scale of its bulk instead, for comparison
//   --normalise     each target's scores over its largest (max) or by their
//                   rank among its regulators (rank) before the global
//                   ranking (of each source's and of the combination)
//   --smooth K      each course's levels replaced by their centred moving
//                   average over K (odd) time points
//   --dump DIR      with --source or --course-ensemble: each source's scores
//                   of each network as
//                   DIR/<network folder>_source<S>.tsv (regulator, target,
//                   score; self pairs left out), for study outside the
//                   program
// One line per network (AUPR, AUROC), then the mean. A missing DREAM4_DIR
// prints a note and ends with status 0.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/scoring/gold_scoring.hpp"
#include "common/thread_budget.hpp"
#include "evidence/combined_ranking.hpp"
#include "evidence/course_ensemble.hpp"
#include "evidence/evidence_factors.hpp"
#include "evidence/fit_scores.hpp"
#include "evidence/perturbation_evidence.hpp"
#include "evidence/slope_correlation.hpp"
#include "model/design.hpp"
#include "model/fit.hpp"
#include "model/path_fit.hpp"
#include "model/phase_covariates.hpp"
#include "model/ranked_edges.hpp"
#include "model/ranked_path.hpp"
#include "netscore/labelled_ranking.hpp"
#include "netscore/pair_files.hpp"
#include "tables/load_study.hpp"

namespace {

// Per-target scaling of a fit's scores before the global ranking: max, each
// target's scores over its largest (its best pair scores 1); rank, each
// positive score replaced by (R - rank + 1) / R among the target's R
// regulators (ties share their best rank). A target with no positive score
// stays 0.
enum class TargetScale { none, max, rank };

evidence::PairScores target_normalised(const evidence::PairScores& scores, TargetScale scale) {
  evidence::PairScores out = scores;
  if (scale == TargetScale::none) return out;
  const std::size_t regulators = out.regulators.size();
  for (std::size_t t = 0; t < out.targets.size(); ++t) {
    std::vector<double> column(regulators);
    for (std::size_t r = 0; r < regulators; ++r) column[r] = out.at(r, t);
    const double largest = *std::max_element(column.begin(), column.end());
    if (largest <= 0) continue;
    for (std::size_t r = 0; r < regulators; ++r) {
      if (column[r] <= 0) continue;
      std::size_t above = 0;
      for (double other : column) above += other > column[r];
      out.at(r, t) = scale == TargetScale::max
                         ? column[r] / largest
                         : static_cast<double>(regulators - above) / static_cast<double>(regulators);
    }
  }
  return out;
}

struct Options {
  std::string dir;
  int size = 10;
  std::vector<int> networks{1, 2, 3};
  bool steady = false;
  bool perturbation = false;  // time series: a free covariate, 1 while the perturbation acts (t < 500)
  bool phases = false;        // time series: one such covariate per course
  std::size_t span = 1;
  bool central = false;                 // slopes by central differences
  std::size_t lag = 0;                  // regressors this many time points before the slope's start
  double from = -1e300, until = 1e300;  // time points kept
  std::vector<std::string> steady_rows;
  bool evidence = false;
  bool factors = false;
  bool no_fit = false;
  bool show_weights = false;
  evidence::Bulk bulk = evidence::Bulk::upper_decile;
  double mf_ratio = 0;  // 0: no multifactorial fit
  model::FitOptions fit;
  model::PathOptions path;
  std::string mode = "single";
  double single_ratio = 0.5;
  model::SelectionOptions selection;
  model::StabilityOptions stability;
  bool correlation_factors = false;  // the fit guided by the correlation scores' penalty factors
  bool equal_weights = false;        // --source: every source counts 1 on the scale of its bulk
  bool order1 = false;               // --correlation of order 1
  bool ratio_given = false;          // --single given (--course-ensemble: the fits' ratio, else 0.2)
  std::size_t smooth = 1;            // moving average of this many time points (odd)
  TargetScale normalise = TargetScale::none;
  std::vector<std::string> sources;  // each a fit's options: the pairs ranked by their combination
  std::string dump;                  // --source, --course-ensemble: each source's pair scores written under this folder
  std::string network_base;          // the network being scored (set per network)
};

[[noreturn]] void usage(const std::string& message) {
  std::fprintf(stderr, "dream4_bench: %s\n", message.c_str());
  std::exit(2);
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    out.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

std::vector<int> numbers(const std::string& text) {
  std::vector<int> out;
  for (const std::string& word : words(text)) out.push_back(std::atoi(word.c_str()));
  return out;
}

// The options in `args` laid over `o`.
void parse_into(Options& o, const std::vector<std::string>& args) {
  const std::size_t argc = args.size();
  for (std::size_t a = 0; a < argc; ++a) {
    const std::string option = args[a];
    if (option == "--intercept") {
      o.fit.intercept = true;
      continue;
    }
    if (option == "--scale") {
      o.fit.scale = true;
      continue;
    }
    if (option == "--path") {
      o.mode = "path";
      continue;
    }
    if (option == "--one-se") {
      o.selection.one_se = true;
      continue;
    }
    if (option == "--intervals") {
      o.stability.intervals = true;
      continue;
    }
    if (option == "--perturbation") {
      o.perturbation = true;
      continue;
    }
    if (option == "--phases") {
      o.phases = true;
      continue;
    }
    if (option == "--correlation") {
      o.mode = "correlation";
      continue;
    }
    if (option == "--correlation-factors") {
      o.correlation_factors = true;
      continue;
    }
    if (option == "--equal-weights") {
      o.equal_weights = true;
      continue;
    }
    if (option == "--course-ensemble") {
      o.mode = "course-ensemble";
      continue;
    }
    if (option == "--order1") {
      o.mode = "correlation";
      o.order1 = true;
      continue;
    }
    if (option == "--central") {
      o.central = true;
      continue;
    }
    if (option == "--evidence") {
      o.evidence = true;
      continue;
    }
    if (option == "--factors") {
      o.factors = true;
      continue;
    }
    if (option == "--no-fit") {
      o.no_fit = true;
      continue;
    }
    if (option == "--show-weights") {
      o.show_weights = true;
      continue;
    }
    if (a + 1 >= argc) usage("missing value after " + option);
    const std::string value = args[++a];
    if (option == "--size") o.size = std::atoi(value.c_str());
    else if (option == "--networks") o.networks = numbers(value);
    else if (option == "--data") o.steady = value == "ss";
    else if (option == "--from") o.from = std::atof(value.c_str());
    else if (option == "--until") o.until = std::atof(value.c_str());
    else if (option == "--lag") o.lag = std::strtoull(value.c_str(), nullptr, 10);
    else if (option == "--span") o.span = std::strtoull(value.c_str(), nullptr, 10);
    else if (option == "--steady-rows") o.steady_rows = words(value);
    else if (option == "--smooth") o.smooth = std::strtoull(value.c_str(), nullptr, 10);
    else if (option == "--source") o.sources.push_back(value);
    else if (option == "--dump") o.dump = value;
    else if (option == "--normalise") {
      if (value == "none") o.normalise = TargetScale::none;
      else if (value == "max") o.normalise = TargetScale::max;
      else if (value == "rank") o.normalise = TargetScale::rank;
      else usage("unknown normalisation " + value);
    } else if (option == "--bulk") {
      if (value == "median") o.bulk = evidence::Bulk::median;
      else if (value == "upper-decile") o.bulk = evidence::Bulk::upper_decile;
      else usage("unknown bulk " + value);
    } else if (option == "--mf-fit") o.mf_ratio = std::atof(value.c_str());
    else if (option == "--threads") o.fit.threads = static_cast<unsigned>(std::atoi(value.c_str()));
    else if (option == "--seed") o.selection.seed = o.stability.seed = std::strtoull(value.c_str(), nullptr, 10);
    else if (option == "--weights") o.path.weights = std::strtoull(value.c_str(), nullptr, 10);
    else if (option == "--min-ratio") o.path.min_ratio = std::atof(value.c_str());
    else if (option == "--single") {
      if (o.mode != "course-ensemble") o.mode = "single";
      o.single_ratio = std::atof(value.c_str());
      o.ratio_given = true;
    } else if (option == "--cv") {
      o.mode = "cv";
      o.selection.folds = std::strtoull(value.c_str(), nullptr, 10);
    } else if (option == "--stability") {
      o.mode = "stability";
      o.stability.subsamples = std::strtoull(value.c_str(), nullptr, 10);
    } else if (option == "--fraction") o.stability.fraction = std::atof(value.c_str());
    else if (option == "--randomize") o.stability.randomize = std::atof(value.c_str());
    else if (option == "--self") {
      if (value == "penalised") o.fit.self_term = model::SelfTerm::penalised;
      else if (value == "free") o.fit.self_term = model::SelfTerm::free;
      else if (value == "excluded") o.fit.self_term = model::SelfTerm::excluded;
      else usage("unknown self term " + value);
    } else usage("unknown option " + option);
  }
  if (o.span < 1) usage("--span takes K >= 1");
  if (o.smooth % 2 == 0) usage("--smooth takes an odd window");
}

// A source's options: its own words over the run's directory, size,
// networks, threads and seed.
Options source_options(const Options& run, const std::string& text) {
  Options o;
  o.dir = run.dir;
  o.size = run.size;
  o.networks = run.networks;
  o.fit.threads = run.fit.threads;
  o.selection.seed = run.selection.seed;
  o.stability.seed = run.stability.seed;
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t blank = text.find(' ', start);
    const std::string word = text.substr(start, blank - start);
    if (!word.empty()) args.push_back(word);
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  parse_into(o, args);
  return o;
}

Options parse(int argc, char** argv) {
  Options o;
  if (argc < 2) usage("give the DREAM4 directory");
  o.dir = argv[1];
  parse_into(o, std::vector<std::string>(argv + 2, argv + argc));
  return o;
}

// The network's multifactorial states, or an empty name at size 100: the
// folders insilico_size100_K_multifactorial hold separate networks' states,
// never to be scored against network K.
std::string multifactorial_file(const std::string& base, int size) {
  return size == 10 ? base + "/multifactorial.tsv" : std::string();
}

// A samples-in-rows table of the network's genes.
model::LevelMatrix steady_table(const std::string& path) {
  tables::StudyFiles f;
  f.expression = path;
  f.samples_in_rows = true;
  return tables::load_study(f).levels;
}

// The multifactorial states of the network, or a usage error where it has none.
model::LevelMatrix multifactorial_table(const std::string& base, int size) {
  const std::string path = multifactorial_file(base, size);
  if (path.empty()) usage("the size-100 networks have no multifactorial states of their own");
  return steady_table(path);
}

// `extra`'s samples appended to `levels` (the same genes in the same order).
void append_samples(model::LevelMatrix& levels, const model::LevelMatrix& extra, const std::string& prefix) {
  const std::size_t old_samples = levels.sample_count();
  const std::size_t added = extra.sample_count();
  std::vector<double> values(levels.gene_count() * (old_samples + added));
  for (std::size_t g = 0; g < levels.gene_count(); ++g) {
    for (std::size_t s = 0; s < old_samples; ++s) values[g * (old_samples + added) + s] = levels.at(g, s);
    for (std::size_t s = 0; s < added; ++s) values[g * (old_samples + added) + old_samples + s] = extra.at(g, s);
  }
  for (std::size_t s = 0; s < added; ++s) levels.samples.push_back(prefix + std::to_string(s + 1));
  levels.values = std::move(values);
}

// The steady states of a network as one study: each file's samples in turn.
model::StudyData steady_study(const std::string& base, int size) {
  model::StudyData study;
  for (const std::string& path : {base + "/knockouts.tsv", base + "/knockdowns.tsv", multifactorial_file(base, size)}) {
    if (path.empty()) continue;
    const model::LevelMatrix part = steady_table(path);
    if (study.levels.genes.empty()) study.levels.genes = part.genes;
    append_samples(study.levels, part, path + ":");
  }
  for (std::size_t g = 0; g < study.levels.gene_count(); ++g) {
    study.regulators.push_back(g);
    study.targets.push_back(g);
  }
  return study;
}

// Every course taken as `span` courses of every span-th time point.
void spread_series(model::StudyData& study, std::size_t span) {
  if (span == 1) return;
  std::vector<model::TimeSeries> spread;
  for (const model::TimeSeries& series : study.series) {
    for (std::size_t start = 0; start < span; ++start) {
      model::TimeSeries part;
      part.name = series.name + "/" + std::to_string(start);
      for (std::size_t t = start; t < series.samples.size(); t += span) {
        part.samples.push_back(series.samples[t]);
        part.times.push_back(series.times[t]);
      }
      if (part.samples.size() >= 2) spread.push_back(std::move(part));
    }
  }
  study.series = std::move(spread);
}

// Rows whose regressors are not at the slope's start: for every time point
// t of a course where a, b and c below are time points of it, a course of
// its own from x(a) to x(a) + x(c) - x(b) over time(c) - time(b), so that
// its slope is the one from b to c and its regressors are the levels at a:
//   central   a = t, b = t - 1, c = t + 1 (the central difference at t)
//   lag L     a = t - L, b = t, c = t + 1 (the regressors L points before)
// The covariates of the added samples are 0 (a row takes its start's).
void shifted_rows(model::StudyData& study, bool central, std::size_t lag) {
  model::LevelMatrix ends;
  ends.genes = study.levels.genes;
  std::vector<model::TimeSeries> rows;
  std::vector<std::vector<double>> added;
  const std::size_t first = study.levels.sample_count();
  for (const model::TimeSeries& series : study.series) {
    const std::size_t n = series.samples.size();
    for (std::size_t t = central ? 1 : lag; t + 1 < n; ++t) {
      const std::size_t a = central ? t : t - lag, b = central ? t - 1 : t, c = t + 1;
      std::vector<double> end(study.levels.gene_count());
      for (std::size_t g = 0; g < end.size(); ++g)
        end[g] = study.levels.at(g, series.samples[a]) + study.levels.at(g, series.samples[c]) -
                 study.levels.at(g, series.samples[b]);
      rows.push_back({series.name + "@" + std::to_string(t),
                      {series.samples[a], first + added.size()},
                      {0.0, series.times[c] - series.times[b]}});
      added.push_back(std::move(end));
    }
  }
  ends.values.resize(ends.genes.size() * added.size());
  for (std::size_t s = 0; s < added.size(); ++s) {
    ends.samples.push_back(std::to_string(s));
    for (std::size_t g = 0; g < ends.genes.size(); ++g) ends.values[g * added.size() + s] = added[s][g];
  }
  model::Covariates& cov = study.covariates;
  std::vector<double> values;
  for (std::size_t c = 0; c < cov.names.size(); ++c) {
    values.insert(values.end(), cov.values.begin() + static_cast<std::ptrdiff_t>(c * first),
                  cov.values.begin() + static_cast<std::ptrdiff_t>((c + 1) * first));
    values.insert(values.end(), added.size(), 0.0);
  }
  cov.values = std::move(values);
  append_samples(study.levels, ends, "shifted");
  study.series = std::move(rows);
}

// Steady states as courses of one state held from time 0 to 1: rows whose
// slope is 0, the levels their regressors.
void add_steady_rows(model::StudyData& study, const model::LevelMatrix& states, const std::string& prefix) {
  const std::size_t first = study.levels.sample_count();
  append_samples(study.levels, states, prefix);
  for (std::size_t s = 0; s < states.sample_count(); ++s) {
    study.series.push_back({prefix + std::to_string(s + 1), {first + s, first + s}, {0.0, 1.0}});
  }
}

// Each course's levels replaced by their moving average over `window` time
// points centred on each point (fewer at the ends of the course).
void smooth_series(model::StudyData& study, std::size_t window) {
  if (window <= 1) return;
  const std::size_t half = window / 2;
  model::LevelMatrix& levels = study.levels;
  const std::vector<double> raw = levels.values;
  const std::size_t samples = levels.sample_count();
  for (const model::TimeSeries& series : study.series) {
    const std::size_t n = series.samples.size();
    for (std::size_t t = 0; t < n; ++t) {
      const std::size_t lo = t >= half ? t - half : 0, hi = std::min(n - 1, t + half);
      for (std::size_t g = 0; g < levels.gene_count(); ++g) {
        double sum = 0;
        for (std::size_t u = lo; u <= hi; ++u) sum += raw[g * samples + series.samples[u]];
        levels.values[g * samples + series.samples[t]] = sum / static_cast<double>(hi - lo + 1);
      }
    }
  }
}

model::StudyData time_study(const std::string& base, const Options& o) {
  tables::StudyFiles f;
  f.time_series = base + "/timeseries.tsv";
  f.knockouts = base + "/knockouts.tsv";
  f.knockdowns = base + "/knockdowns.tsv";
  f.wildtype = base + "/wildtype.tsv";
  model::StudyData study = tables::load_study(f);
  smooth_series(study, o.smooth);
  // The covariates hold a value for every sample, steady rows included (0:
  // no perturbation acts there), so they are laid out after those rows.
  for (const std::string& kind : o.steady_rows) {
    if (kind == "ko") add_steady_rows(study, study.perturbations.knockouts, "ko");
    else if (kind == "kd") add_steady_rows(study, study.perturbations.knockdowns, "kd");
    else if (kind == "wt") add_steady_rows(study, study.perturbations.wildtype, "wt");
    else if (kind == "mf") add_steady_rows(study, multifactorial_table(base, o.size), "mf");
    else usage("unknown steady rows " + kind);
  }
  const std::size_t courses = study.series.size() - [&] {
    std::size_t steady = 0;
    for (const model::TimeSeries& s : study.series) steady += s.samples.size() == 2 && s.samples[0] == s.samples[1];
    return steady;
  }();
  const std::vector<model::TimeSeries> time_courses(study.series.begin(),
                                                    study.series.begin() + static_cast<std::ptrdiff_t>(courses));
  if (o.perturbation) {
    study.covariates.names = {"perturbed"};
    study.covariates.values.assign(study.levels.sample_count(), 0.0);
    for (const model::TimeSeries& series : time_courses)
      for (std::size_t t = 0; t < series.samples.size(); ++t)
        study.covariates.values[series.samples[t]] = series.times[t] < 500 ? 1.0 : 0.0;
  }
  if (o.phases) study.covariates = model::phase_covariates(study.levels.sample_count(), time_courses, 500.0);
  std::vector<model::TimeSeries> steady(study.series.begin() + static_cast<std::ptrdiff_t>(courses),
                                        study.series.end());
  study.series.clear();
  for (const model::TimeSeries& series : time_courses) {
    model::TimeSeries kept{series.name, {}, {}};
    for (std::size_t t = 0; t < series.samples.size(); ++t) {
      if (series.times[t] < o.from || series.times[t] > o.until) continue;
      kept.samples.push_back(series.samples[t]);
      kept.times.push_back(series.times[t]);
    }
    study.series.push_back(std::move(kept));
  }
  spread_series(study, o.span);
  if (o.central || o.lag > 0) shifted_rows(study, o.central, o.lag);
  study.series.insert(study.series.end(), steady.begin(), steady.end());
  return study;
}

// The fit of a study as pair scores, and the same as a ranked list (its own
// order, ties as the front ends break them).
struct Fitted {
  evidence::PairScores scores;
  std::vector<std::pair<std::size_t, std::size_t>> ranked;  // (regulator, target)
};

// The slope correlation of order 1: each pair's partial correlation (as
// evidence::slope_correlation) given, beyond the free terms, the level of the
// one other regulator that lowers it most (the smallest over the others).
evidence::PairScores order1_correlation(const model::StudyData& study, const model::FitOptions& options) {
  const model::SharedDesign shared(study, options);
  const std::size_t rows = shared.row_count(), regs = study.regulators.size();
  // Centred (intercept) or raw columns; the covariates cleared by Gram-Schmidt.
  std::vector<std::vector<double>> basis;
  auto dot = [&](const std::vector<double>& a, const std::vector<double>& b) {
    double x = 0;
    for (std::size_t k = 0; k < rows; ++k) x += a[k] * b[k];
    return x;
  };
  auto clear = [&](std::vector<double>& v, const std::vector<double>& d) {
    const double n = dot(d, d);
    if (n <= 0) return;
    const double f = dot(v, d) / n;
    for (std::size_t k = 0; k < rows; ++k) v[k] -= f * d[k];
  };
  std::vector<std::vector<double>> cols;
  if (options.intercept) cols.emplace_back(shared.ones(), shared.ones() + rows);
  for (std::size_t c = 0; c < study.covariates.names.size(); ++c)
    cols.emplace_back(shared.covariate_values(c), shared.covariate_values(c) + rows);
  for (auto& c : cols) {
    const double before = dot(c, c);
    for (const auto& q : basis) clear(c, q);
    if (dot(c, c) > 1e-12 * before) basis.push_back(c);
  }
  std::vector<std::vector<double>> x(regs);
  for (std::size_t r = 0; r < regs; ++r) {
    x[r].assign(shared.regulator_values(r), shared.regulator_values(r) + rows);
    for (const auto& q : basis) clear(x[r], q);
  }
  evidence::PairScores out(study.regulators, study.targets);
  const bool own_level = options.self_term == model::SelfTerm::free;
  for (std::size_t t = 0; t < study.targets.size(); ++t) {
    const std::size_t gene = study.targets[t];
    std::vector<double> own, y;
    shared.start_levels(gene, own);
    for (const auto& q : basis) clear(own, q);
    shared.response(gene, y);
    for (const auto& q : basis) clear(y, q);
    std::vector<std::vector<double>> z = x;
    if (own_level) {
      clear(y, own);
      for (auto& v : z) clear(v, own);
    }
    std::vector<double> norm(regs), ry(regs);
    const double yy = std::sqrt(dot(y, y));
    for (std::size_t r = 0; r < regs; ++r) norm[r] = std::sqrt(dot(z[r], z[r]));
    for (std::size_t r = 0; r < regs; ++r) ry[r] = norm[r] > 1e-12 && yy > 0 ? dot(z[r], y) / (norm[r] * yy) : 0.0;
    for (std::size_t r = 0; r < regs; ++r) {
      if (out.is_self(r, t) || norm[r] <= 1e-12) continue;
      double smallest = std::fabs(ry[r]);
      for (std::size_t k = 0; k < regs; ++k) {
        if (k == r || study.regulators[k] == gene || norm[k] <= 1e-12) continue;
        const double rk = dot(z[r], z[k]) / (norm[r] * norm[k]);
        const double denominator = (1 - rk * rk) * (1 - ry[k] * ry[k]);
        if (denominator <= 1e-12) continue;
        smallest = std::min(smallest, std::fabs(ry[r] - rk * ry[k]) / std::sqrt(denominator));
      }
      out.at(r, t) = smallest;
    }
  }
  return out;
}

Fitted fit_rows(const model::StudyData& study, const Options& o);
void dump_scores(const std::string& dir, const std::string& base, std::size_t source,
                 const evidence::PairScores& scores, const std::vector<std::string>& genes);

Fitted fit(const model::StudyData& study, const Options& o) {
  if (!o.correlation_factors || o.mode == "correlation") return fit_rows(study, o);
  model::StudyData guided = study;
  guided.penalty_factors = evidence::penalty_factors(evidence::slope_correlation(study, o.fit));
  return fit_rows(guided, o);
}

Fitted fit_rows(const model::StudyData& study, const Options& o) {
  Fitted out;
  out.scores = evidence::PairScores(study.regulators, study.targets);
  std::vector<std::size_t> place(study.levels.gene_count());
  for (std::size_t t = 0; t < study.targets.size(); ++t) place[study.targets[t]] = t;
  std::vector<std::size_t> regulator_place(study.levels.gene_count());
  for (std::size_t r = 0; r < study.regulators.size(); ++r) regulator_place[study.regulators[r]] = r;
  auto add = [&](std::size_t regulator, std::size_t target, double score) {
    if (regulator == target) return;
    out.ranked.push_back({regulator, target});
    out.scores.at(regulator_place[regulator], place[target]) = score;
  };
  if (o.mode == "course-ensemble") {
    evidence::CourseEnsembleOptions options;
    options.lambda_ratio = o.ratio_given ? o.single_ratio : 0.2;
    options.bulk = o.bulk;
    options.threads = o.fit.threads;
    if (o.dump.empty()) {
      out.scores = evidence::course_ensemble(study, options);
      return out;
    }
    const std::vector<evidence::PairScores> sources = evidence::course_ensemble_sources(study, options);
    for (std::size_t s = 0; s < sources.size(); ++s)
      dump_scores(o.dump, o.network_base, s + 1, sources[s], study.levels.genes);
    out.scores = evidence::combined_ranking(sources, options.bulk);
    return out;
  }
  if (o.mode == "correlation") {
    out.scores = o.order1 ? order1_correlation(study, o.fit) : evidence::slope_correlation(study, o.fit);
    return out;
  }
  if (o.mode == "single") {
    model::FitOptions options = o.fit;
    options.lambda_ratio = o.single_ratio;
    for (const model::RankedEdge& e : model::ranked_edges(model::fit_study(study, options)))
      add(e.regulator, e.target, e.scaled_size);
    return out;
  }
  model::PathFitResult result;
  if (o.mode == "path") result = model::fit_path(study, o.fit, o.path);
  if (o.mode == "cv") result = model::select_by_cv(study, o.fit, o.path, o.selection);
  if (o.mode == "stability") result = model::stability_ranking(study, o.fit, o.path, o.stability);
  if (o.mode == "cv") {
    // The selected fit, ranked by scaled size.
    std::vector<std::pair<double, std::pair<std::size_t, std::size_t>>> edges;
    for (const model::GenePath& g : result.genes)
      for (const model::PathPair& p : g.pairs)
        if (p.strength != 0) edges.push_back({p.scaled_size, {p.regulator, g.fit.target}});
    std::stable_sort(edges.begin(), edges.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& e : edges) add(e.second.first, e.second.second, e.first);
    return out;
  }
  const bool by_entry = o.mode == "path";
  const auto ranked = by_entry ? model::ranked_by_entry(result.genes) : model::ranked_by_stability(result.genes);
  for (const model::RankedPair& p : ranked) add(p.regulator, p.target, by_entry ? p.entry_ratio : p.stability);
  return out;
}

netscore::Scores score_ranked(const model::StudyData& study, const Fitted& fitted,
                              const std::vector<netscore::GoldPair>& gold) {
  // Confidence by rank: every pair its own place.
  std::vector<netscore::ScoredPair> pairs;
  for (std::size_t i = 0; i < fitted.ranked.size(); ++i) {
    const auto [regulator, target] = fitted.ranked[i];
    pairs.push_back(
        {study.levels.genes[regulator], study.levels.genes[target], static_cast<double>(fitted.ranked.size() - i)});
  }
  return netscore::score(netscore::label_ranking(pairs, gold).labels);
}

// One source's scores as DIR/<network folder>_source<S>.tsv.
void dump_scores(const std::string& dir, const std::string& base, std::size_t source,
                 const evidence::PairScores& scores, const std::vector<std::string>& genes) {
  const std::string name = std::filesystem::path(base).filename().string();
  const std::string path = dir + "/" + name + "_source" + std::to_string(source) + ".tsv";
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) usage("cannot write " + path);
  for (std::size_t r = 0; r < scores.regulators.size(); ++r)
    for (std::size_t t = 0; t < scores.targets.size(); ++t)
      if (!scores.is_self(r, t))
        std::fprintf(out, "%s\t%s\t%.17g\n", genes[scores.regulators[r]].c_str(), genes[scores.targets[t]].c_str(),
                     scores.at(r, t));
  if (std::fclose(out) != 0) usage("cannot write " + path);
}

// The sources' fits (each on its own rows, each scaled per target by its own
// --normalise) combined by evidence::combined_ranking, then scaled per target
// by the run's --normalise.
netscore::Scores score_sources(const std::string& base, const Options& o, const std::vector<netscore::GoldPair>& gold) {
  std::vector<evidence::PairScores> fits;
  std::vector<std::string> genes;
  for (const std::string& text : o.sources) {
    const Options so = source_options(o, text);
    const model::StudyData study = time_study(base, so);
    genes = study.levels.genes;
    fits.push_back(target_normalised(fit(study, so).scores, so.normalise));
    if (!o.dump.empty()) dump_scores(o.dump, base, fits.size(), fits.back(), genes);
  }
  if (o.show_weights) {
    const std::vector<evidence::SourceWeight> weights = evidence::source_weights(fits, o.bulk);
    for (std::size_t s = 0; s < fits.size(); ++s) {
      const netscore::Scores alone = bench::score_against(fits[s], genes, gold);
      std::fprintf(stderr, "  source %zu: bulk %.4g separation %.3f agreement %.3f weight %.3f alone %.3f %.3f\n",
                   s + 1, weights[s].bulk, weights[s].separation, weights[s].agreement, weights[s].weight, alone.aupr,
                   alone.auroc);
    }
  }
  evidence::PairScores combined = evidence::combined_ranking(fits, o.bulk);
  if (o.equal_weights) {
    const std::vector<evidence::SourceWeight> weights = evidence::source_weights(fits, o.bulk);
    std::fill(combined.values.begin(), combined.values.end(), 0.0);
    for (std::size_t s = 0; s < fits.size(); ++s) {
      if (weights[s].bulk <= 0) continue;
      for (std::size_t k = 0; k < combined.values.size(); ++k)
        combined.values[k] += fits[s].values[k] / weights[s].bulk;
    }
  }
  return bench::score_against(target_normalised(combined, o.normalise), genes, gold);
}

netscore::Scores score_network(const std::string& base, const Options& o) {
  const auto gold = netscore::read_gold_standard(base + "/goldStandard.tsv");
  if (o.steady) {
    const model::StudyData study = steady_study(base, o.size);
    return score_ranked(study, fit(study, o), gold);
  }
  if (!o.sources.empty()) return score_sources(base, o, gold);
  model::StudyData study = time_study(base, o);
  if (!o.evidence && o.normalise == TargetScale::none && o.mode != "correlation" && o.mode != "course-ensemble")
    return score_ranked(study, fit(study, o), gold);
  if (!o.evidence) {
    return bench::score_against(target_normalised(fit(study, o).scores, o.normalise), study.levels.genes, gold);
  }

  const evidence::PerturbationEvidence found = evidence::perturbation_evidence(study);
  std::vector<evidence::PairScores> fits;
  if (!o.no_fit) {
    if (o.factors) study.penalty_factors = evidence::penalty_factors(found.evidence);
    fits.push_back(fit(study, o).scores);
  }
  if (o.mf_ratio > 0) {
    model::StudyData mf;
    mf.levels = multifactorial_table(base, o.size);
    mf.regulators = study.regulators;
    mf.targets = study.targets;
    model::FitOptions options = o.fit;
    options.lambda_ratio = o.mf_ratio;
    fits.push_back(evidence::fit_scores(model::fit_study(mf, options), mf));
  }
  if (o.show_weights) {
    std::vector<evidence::PairScores> sources{found.evidence};
    sources.insert(sources.end(), fits.begin(), fits.end());
    for (const evidence::SourceWeight& w : evidence::source_weights(sources, o.bulk)) {
      std::fprintf(stderr, "  bulk %.4g separation %.3f agreement %.3f weight %.3f\n", w.bulk, w.separation,
                   w.agreement, w.weight);
    }
    for (const evidence::PairScores& source : sources) {
      const netscore::Scores alone = bench::score_against(source, study.levels.genes, gold);
      std::fprintf(stderr, "  alone %.3f %.3f\n", alone.aupr, alone.auroc);
    }
  }
  return bench::score_against(evidence::ranking_score(found, fits, o.bulk), study.levels.genes, gold);
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  if (!std::filesystem::is_directory(o.dir)) {
    std::printf("dream4_bench: %s not found; nothing measured\n", o.dir.c_str());
    return 0;
  }
  if (o.fit.threads > 0) common::set_thread_budget(o.fit.threads);
  double aupr = 0, auroc = 0;
  for (int network : o.networks) {
    const std::string base = o.dir + "/insilico_size" + std::to_string(o.size) + "_" + std::to_string(network);
    Options on = o;
    on.network_base = base;
    const netscore::Scores s = score_network(base, on);
    std::printf("network %d: AUPR %.4f AUROC %.4f\n", network, s.aupr, s.auroc);
    aupr += s.aupr;
    auroc += s.auroc;
  }
  const double n = static_cast<double>(o.networks.size());
  std::printf("mean: AUPR %.4f AUROC %.4f\n", aupr / n, auroc / n);
  return 0;
}
