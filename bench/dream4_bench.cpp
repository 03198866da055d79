// dream4_bench: fits the DREAM4 in-silico networks with the per-gene model
// and scores the ranked pairs against each network's gold standard (the
// challenge's AUPR and AUROC, netscore/ranking_score.hpp).
//
//   dream4_bench DREAM4_DIR --size 10|100 [--networks 1,2,3] [--data ts|ss]
//                [--intercept] [--scale] [--perturbation] [--self penalised|free|excluded]
//                [--threads N] [--seed N] [--weights K] [--min-ratio R]
//                (--single RATIO | --path | --cv FOLDS [--one-se]
//                 | --stability B [--fraction F] [--randomize A] [--intervals])
//
// Time series (ts): every gene a target and a regulator, the time courses of
// timeseries.tsv. Steady state (ss): the knockout, knockdown and
// multifactorial states as samples. --perturbation: a free covariate of the
// time courses, 1 while the challenge's perturbation acts (t < 500). One line per network (AUPR, AUROC), then
// the mean. A missing DREAM4_DIR prints a note and ends with status 0.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/thread_budget.hpp"
#include "model/fit.hpp"
#include "model/path_fit.hpp"
#include "model/ranked_edges.hpp"
#include "model/ranked_path.hpp"
#include "netscore/labelled_ranking.hpp"
#include "netscore/pair_files.hpp"
#include "tables/load_study.hpp"

namespace {

struct Options {
  std::string dir;
  int size = 10;
  std::vector<int> networks{1, 2, 3};
  bool steady = false;
  bool perturbation = false;  // time series: a free covariate, 1 while the perturbation acts (t < 500)
  model::FitOptions fit;
  model::PathOptions path;
  std::string mode = "single";
  double single_ratio = 0.5;
  model::SelectionOptions selection;
  model::StabilityOptions stability;
};

[[noreturn]] void usage(const std::string& message) {
  std::fprintf(stderr, "dream4_bench: %s\n", message.c_str());
  std::exit(2);
}

std::vector<int> numbers(const std::string& text) {
  std::vector<int> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    out.push_back(std::atoi(text.substr(start, comma - start).c_str()));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

Options parse(int argc, char** argv) {
  Options o;
  if (argc < 2) usage("give the DREAM4 directory");
  o.dir = argv[1];
  for (int a = 2; a < argc; ++a) {
    const std::string option = argv[a];
    if (option == "--intercept") { o.fit.intercept = true; continue; }
    if (option == "--scale") { o.fit.scale = true; continue; }
    if (option == "--path") { o.mode = "path"; continue; }
    if (option == "--one-se") { o.selection.one_se = true; continue; }
    if (option == "--intervals") { o.stability.intervals = true; continue; }
    if (option == "--perturbation") { o.perturbation = true; continue; }
    if (a + 1 >= argc) usage("missing value after " + option);
    const std::string value = argv[++a];
    if (option == "--size") o.size = std::atoi(value.c_str());
    else if (option == "--networks") o.networks = numbers(value);
    else if (option == "--data") o.steady = value == "ss";
    else if (option == "--threads") o.fit.threads = static_cast<unsigned>(std::atoi(value.c_str()));
    else if (option == "--seed") o.selection.seed = o.stability.seed = std::strtoull(value.c_str(), nullptr, 10);
    else if (option == "--weights") o.path.weights = std::strtoull(value.c_str(), nullptr, 10);
    else if (option == "--min-ratio") o.path.min_ratio = std::atof(value.c_str());
    else if (option == "--single") { o.mode = "single"; o.single_ratio = std::atof(value.c_str()); }
    else if (option == "--cv") { o.mode = "cv"; o.selection.folds = std::strtoull(value.c_str(), nullptr, 10); }
    else if (option == "--stability") { o.mode = "stability"; o.stability.subsamples = std::strtoull(value.c_str(), nullptr, 10); }
    else if (option == "--fraction") o.stability.fraction = std::atof(value.c_str());
    else if (option == "--randomize") o.stability.randomize = std::atof(value.c_str());
    else if (option == "--self") {
      if (value == "penalised") o.fit.self_term = model::SelfTerm::penalised;
      else if (value == "free") o.fit.self_term = model::SelfTerm::free;
      else if (value == "excluded") o.fit.self_term = model::SelfTerm::excluded;
      else usage("unknown self term " + value);
    } else usage("unknown option " + option);
  }
  return o;
}

// The steady states of a network as one study: each file's samples in turn.
model::StudyData steady_study(const std::string& base, int size, int network) {
  std::vector<std::string> files{base + "/knockouts.tsv", base + "/knockdowns.tsv"};
  files.push_back(size == 10 ? base + "/multifactorial.tsv"
                             : base + "_multifactorial/multifactorial.tsv");
  model::StudyData study;
  for (const std::string& path : files) {
    tables::StudyFiles f;
    f.expression = path;
    f.samples_in_rows = true;
    model::StudyData part = tables::load_study(f);
    if (study.levels.genes.empty()) study.levels.genes = part.levels.genes;
    const std::size_t old_samples = study.levels.sample_count();
    const std::size_t added = part.levels.sample_count();
    std::vector<double> values(study.levels.gene_count() * (old_samples + added));
    for (std::size_t g = 0; g < study.levels.gene_count(); ++g) {
      for (std::size_t s = 0; s < old_samples; ++s) values[g * (old_samples + added) + s] = study.levels.at(g, s);
      for (std::size_t s = 0; s < added; ++s) values[g * (old_samples + added) + old_samples + s] = part.levels.at(g, s);
    }
    for (std::size_t s = 0; s < added; ++s) study.levels.samples.push_back(path + ":" + std::to_string(s + 1));
    study.levels.values = std::move(values);
    (void)network;
  }
  for (std::size_t g = 0; g < study.levels.gene_count(); ++g) {
    study.regulators.push_back(g);
    study.targets.push_back(g);
  }
  return study;
}

model::StudyData time_study(const std::string& base, bool perturbation) {
  tables::StudyFiles f;
  f.time_series = base + "/timeseries.tsv";
  model::StudyData study = tables::load_study(f);
  if (perturbation) {
    study.covariates.names = {"perturbed"};
    study.covariates.values.assign(study.levels.sample_count(), 0.0);
    for (const model::TimeSeries& series : study.series)
      for (std::size_t t = 0; t < series.samples.size(); ++t)
        study.covariates.values[series.samples[t]] = series.times[t] < 500 ? 1.0 : 0.0;
  }
  return study;
}

std::vector<netscore::ScoredPair> prediction(const model::StudyData& study, const Options& o) {
  std::vector<netscore::ScoredPair> pairs;
  auto add = [&](std::size_t regulator, std::size_t target) {
    if (regulator == target) return;
    pairs.push_back({study.levels.genes[regulator], study.levels.genes[target], 0});
  };
  if (o.mode == "single") {
    model::FitOptions fit = o.fit;
    fit.lambda_ratio = o.single_ratio;
    for (const model::RankedEdge& e : model::ranked_edges(model::fit_study(study, fit))) add(e.regulator, e.target);
  } else {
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
      for (const auto& e : edges) add(e.second.first, e.second.second);
    } else {
      const auto ranked = o.mode == "path" ? model::ranked_by_entry(result.genes) : model::ranked_by_stability(result.genes);
      for (const model::RankedPair& p : ranked) add(p.regulator, p.target);
    }
  }
  // Confidence by rank: every pair its own place.
  for (std::size_t i = 0; i < pairs.size(); ++i) pairs[i].confidence = static_cast<double>(pairs.size() - i);
  return pairs;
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
    const model::StudyData study = o.steady ? steady_study(base, o.size, network) : time_study(base, o.perturbation);
    const netscore::Scores s = netscore::score(
        netscore::label_ranking(prediction(study, o), netscore::read_gold_standard(base + "/goldStandard.tsv")).labels);
    std::printf("network %d: AUPR %.4f AUROC %.4f\n", network, s.aupr, s.auroc);
    aupr += s.aupr;
    auroc += s.auroc;
  }
  const double n = static_cast<double>(o.networks.size());
  std::printf("mean: AUPR %.4f AUROC %.4f\n", aupr / n, auroc / n);
  return 0;
}
