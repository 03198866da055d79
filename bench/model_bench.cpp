// model_bench: times the per-gene model on a seeded synthetic study held in
// memory, the same network and data that generate_inputs writes for the same
// options (bench/synthetic_problem.hpp).
//
//   model_bench --genes G --tfs F (--intervals T | --samples S) [--seed N]
//               [--lambda L | --lambda-ratio R] [--threads N] [--intercept]
//               [--scale] [--self penalised|free|excluded|as-regulator]
//               [--no-working-set]
//               [--path K [--min-ratio R] [--cold] [--cv FOLDS | --stability B [--randomize A]]]
//
// With --path the study is fitted along K weights per gene (model/path_fit.hpp)
// instead of at one weight: warm-started from weight to weight, or with
// --cold every weight solved from the start; --cv chooses each gene's weight
// by cross-validation, --stability ranks the pairs over B subsamples.
//
// The level table holds the G genes, then the F TFs as rows of their own;
// the TFs are the regulators and the genes the targets, as in quarn's and
// sorvik's fixed layouts (so the default self term, as-regulator, adds
// nothing). One line on standard output: the sizes, the seconds taken to
// build the study and to fit it, the genes solved to optimality, the edges
// and the weights used. Peak memory: run it under /usr/bin/time -v.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "bench/synthetic_problem.hpp"
#include "common/thread_budget.hpp"
#include "model/fit.hpp"
#include "model/path_fit.hpp"

namespace {

struct Options {
  int genes = 0;
  int tfs = 0;
  int intervals = 0;
  int samples = 0;
  std::uint64_t seed = 1;
  model::FitOptions fit;
  std::size_t path_weights = 0;  // 0: one fit at one weight
  model::PathOptions path;
  std::size_t cv_folds = 0;
  std::size_t stability = 0;
  std::optional<double> randomize;
};

[[noreturn]] void usage(const std::string& message) {
  std::fprintf(stderr,
               "model_bench: %s\nusage: model_bench --genes G --tfs F (--intervals T | --samples S) [--seed N]\n"
               "       [--lambda L | --lambda-ratio R] [--threads N] [--intercept] [--scale]\n"
               "       [--self penalised|free|excluded|as-regulator] [--no-working-set]\n",
               message.c_str());
  std::exit(2);
}

model::SelfTerm self_term_of(const std::string& text) {
  if (text == "penalised") return model::SelfTerm::penalised;
  if (text == "free") return model::SelfTerm::free;
  if (text == "excluded") return model::SelfTerm::excluded;
  if (text == "as-regulator") return model::SelfTerm::as_regulator;
  usage("unknown self term " + text);
}

Options parse(int argc, char** argv) {
  Options options;
  options.fit.lambda = 0.5;
  options.fit.self_term = model::SelfTerm::as_regulator;
  for (int a = 1; a < argc; ++a) {
    const std::string option = argv[a];
    if (option == "--intercept") {
      options.fit.intercept = true;
      continue;
    }
    if (option == "--scale") {
      options.fit.scale = true;
      continue;
    }
    if (option == "--cold") {
      options.path.warm = false;
      continue;
    }
    if (option == "--no-working-set") {
      options.fit.working_set = false;
      continue;
    }
    if (a + 1 >= argc) usage("missing value after " + option);
    const char* value = argv[++a];
    if (option == "--genes") options.genes = std::atoi(value);
    else if (option == "--tfs") options.tfs = std::atoi(value);
    else if (option == "--intervals") options.intervals = std::atoi(value);
    else if (option == "--samples") options.samples = std::atoi(value);
    else if (option == "--seed") options.seed = std::strtoull(value, nullptr, 10);
    else if (option == "--lambda") options.fit.lambda = std::atof(value);
    else if (option == "--lambda-ratio") options.fit.lambda_ratio = std::atof(value);
    else if (option == "--threads") options.fit.threads = static_cast<unsigned>(std::atoi(value));
    else if (option == "--self") options.fit.self_term = self_term_of(value);
    else if (option == "--path") options.path_weights = std::strtoull(value, nullptr, 10);
    else if (option == "--weights") options.path_weights = std::strtoull(value, nullptr, 10);
    else if (option == "--min-ratio") options.path.min_ratio = std::atof(value);
    else if (option == "--cv") options.cv_folds = std::strtoull(value, nullptr, 10);
    else if (option == "--stability") options.stability = std::strtoull(value, nullptr, 10);
    else if (option == "--randomize") options.randomize = std::atof(value);
    else usage("unknown option " + option);
  }
  if (options.genes < 1 || options.tfs < 1 || (options.intervals < 1) == (options.samples < 1))
    usage("give --genes, --tfs and one of --intervals and --samples");
  return options;
}

model::StudyData time_course_study(const bench::Network& network, const Options& options) {
  const auto courses = bench::random_time_courses(network, options.intervals, options.seed);
  model::StudyData study;
  std::size_t samples = 0;
  for (const bench::TimeCourse& course : courses) samples += course.times.size();
  const auto rows = static_cast<std::size_t>(options.genes + options.tfs);
  study.levels.values.resize(rows * samples);
  std::size_t first = 0;
  for (std::size_t k = 0; k < courses.size(); ++k) {
    const bench::TimeCourse& course = courses[k];
    model::TimeSeries series;
    series.name = std::to_string(k + 1);
    for (std::size_t t = 0; t < course.times.size(); ++t) {
      series.samples.push_back(first + t);
      series.times.push_back(course.times[t]);
      for (int i = 0; i < options.genes; ++i)
        study.levels.values[static_cast<std::size_t>(i) * samples + first + t] =
            course.gene_levels.at(i, static_cast<int>(t));
      for (int j = 0; j < options.tfs; ++j)
        study.levels.values[static_cast<std::size_t>(options.genes + j) * samples + first + t] =
            course.tf_levels.at(j, static_cast<int>(t));
    }
    first += course.times.size();
    study.series.push_back(std::move(series));
  }
  study.levels.samples.resize(samples);
  return study;
}

model::StudyData steady_state_study(const bench::Network& network, const Options& options) {
  const bench::SteadyStateSamples data = bench::random_samples(network, options.samples, options.seed);
  model::StudyData study;
  const auto samples = static_cast<std::size_t>(options.samples);
  study.levels.values.resize(static_cast<std::size_t>(options.genes + options.tfs) * samples);
  for (std::size_t s = 0; s < samples; ++s) {
    for (int i = 0; i < options.genes; ++i)
      study.levels.values[static_cast<std::size_t>(i) * samples + s] = data.gene_levels.at(i, static_cast<int>(s));
    for (int j = 0; j < options.tfs; ++j)
      study.levels.values[static_cast<std::size_t>(options.genes + j) * samples + s] =
          data.tf_levels.at(j, static_cast<int>(s));
  }
  study.levels.samples.resize(samples);
  return study;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The fit along a path: one line with the time, the genes solved to
// optimality, the edges at the weights reported and their objective.
int path_run(const model::StudyData& study, Options options, double build_seconds) {
  options.path.weights = options.path_weights;
  const auto fit_start = std::chrono::steady_clock::now();
  model::PathFitResult fit;
  const char* mode = "path";
  if (options.cv_folds > 0) {
    model::SelectionOptions selection;
    selection.folds = options.cv_folds;
    fit = model::select_by_cv(study, options.fit, options.path, selection);
    mode = "cv";
  } else if (options.stability > 0) {
    model::StabilityOptions stability;
    stability.subsamples = options.stability;
    stability.randomize = options.randomize;
    fit = model::stability_ranking(study, options.fit, options.path, stability);
    mode = "stability";
  } else {
    fit = model::fit_path(study, options.fit, options.path);
  }
  const double fit_seconds = seconds_since(fit_start);
  double objective = 0;
  for (const model::GenePath& gene : fit.genes) objective += gene.fit.objective;
  std::printf(
      "%s genes %zu rows-source %zu threads %u: %s of %zu weights to ratio %g (%s): build %.2f s, fit %.2f s, "
      "optimal %zu/%zu, edges %zu, objective %.9g\n",
      study.series.empty() ? "steady-state" : "time-course", study.targets.size(), study.levels.sample_count(),
      common::thread_budget(), mode, options.path.weights, options.path.min_ratio, options.path.warm ? "warm" : "cold",
      build_seconds, fit_seconds, fit.counts.optimal, fit.counts.genes, fit.counts.edges, objective);
  return fit.all_optimal() ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  if (options.fit.threads > 0) common::set_thread_budget(options.fit.threads);
  const auto start = std::chrono::steady_clock::now();
  const bench::Network network = bench::random_network(options.genes, options.tfs, options.seed);
  model::StudyData study =
      options.intervals > 0 ? time_course_study(network, options) : steady_state_study(network, options);
  for (int i = 0; i < options.genes + options.tfs; ++i) study.levels.genes.push_back(std::to_string(i));
  for (int j = 0; j < options.tfs; ++j) study.regulators.push_back(static_cast<std::size_t>(options.genes + j));
  for (int i = 0; i < options.genes; ++i) study.targets.push_back(static_cast<std::size_t>(i));
  const double build_seconds = seconds_since(start);

  if (options.path_weights > 0) return path_run(study, options, build_seconds);
  const auto fit_start = std::chrono::steady_clock::now();
  const model::FitResult fit = model::fit_study(study, options.fit);
  const double fit_seconds = seconds_since(fit_start);

  double objective = 0;
  double lambda_low = 0, lambda_high = 0;
  for (std::size_t i = 0; i < fit.genes.size(); ++i) {
    objective += fit.genes[i].objective;
    if (i == 0 || fit.genes[i].lambda < lambda_low) lambda_low = fit.genes[i].lambda;
    if (i == 0 || fit.genes[i].lambda > lambda_high) lambda_high = fit.genes[i].lambda;
  }
  std::printf(
      "%s genes %d tfs %d %s %d threads %u: build %.2f s, fit %.2f s, optimal %zu/%zu, edges %zu, "
      "objective %.9g, lambda %.4g..%.4g\n",
      options.intervals > 0 ? "time-course" : "steady-state", options.genes, options.tfs,
      options.intervals > 0 ? "intervals" : "samples", options.intervals > 0 ? options.intervals : options.samples,
      common::thread_budget(), build_seconds, fit_seconds, fit.counts.optimal, fit.counts.genes, fit.counts.edges,
      objective, lambda_low, lambda_high);
  return fit.all_optimal() ? 0 : 3;
}
