// The knockout evidence on the DREAM4 networks: AUPR and AUROC, per network
// and their mean per size, of
//   knockouts, knockdowns   the deviations (evidence/perturbation_evidence.hpp)
//   ko+kd                   the two combined (evidence/combined_ranking.hpp)
//   ts fit, mf fit          the per-gene model's fits (model::fit_study:
//                           intercept, scaling, weight R x lambda_max) of
//                           the time series and (size 10) of the
//                           multifactorial states, by scaled size
//   ts fit, ko factors      the time-series fit with the knockouts' penalty
//                           factors (evidence/evidence_factors.hpp)
//   fit1, fit2, ...         the fits given with --fit
//   ranking                 evidence::ranking_score of the knockouts and
//                           every fit above (the two model fits and any given)
//   (ko+kd)+fits            the same with the knockouts and knockdowns
//                           combined first, for comparison
//
// Usage: dream4_evidence [DREAM4_DIR] [--ratio R] [--fit DIR]...
//   DREAM4_DIR  the folder of insilico_size10_1, ... (default: $GRN_DREAM4_DIR,
//               else ../shared/dream4); without it the program says so and
//               ends with status 0, scoring nothing
//   --ratio R   the model's weight as a share of each gene's lambda_max
//               (default 0.1)
//   --fit DIR   DIR/insilico_sizeN_K.tsv, where present: a prediction of that
//               network as netscore reads it (an edge list with a `score`
//               column, else |strength|, or DREAM's `regulator target
//               confidence`); pairs it leaves out score 0. May be given more
//               than once, one source each
// Every network of the folder is scored (4 and 5 too, where present). The
// score of a pair is the knockout evidence itself, computed without the gold
// standard; the gold standard only judges it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/scoring/gold_scoring.hpp"
#include "evidence/combined_ranking.hpp"
#include "evidence/evidence_factors.hpp"
#include "evidence/fit_scores.hpp"
#include "evidence/perturbation_evidence.hpp"
#include "model/fit.hpp"
#include "netscore/pair_files.hpp"
#include "tables/load_study.hpp"
#include "tables/table_error.hpp"

namespace {

namespace fs = std::filesystem;

// A prediction file's confidences as pair scores over the study's pairs.
evidence::PairScores fit_scores(const std::string& path, const model::StudyData& study) {
  std::unordered_map<std::string, std::size_t> index;
  for (std::size_t g = 0; g < study.levels.genes.size(); ++g) index.emplace(study.levels.genes[g], g);
  std::map<std::pair<std::size_t, std::size_t>, double> given;
  for (const netscore::ScoredPair& pair : netscore::read_prediction(path, "")) {
    const auto r = index.find(pair.regulator), t = index.find(pair.target);
    if (r != index.end() && t != index.end()) given[{r->second, t->second}] = std::abs(pair.confidence);
  }
  evidence::PairScores scores(study.regulators, study.targets);
  for (std::size_t r = 0; r < study.regulators.size(); ++r) {
    for (std::size_t t = 0; t < study.targets.size(); ++t) {
      const auto found = given.find({study.regulators[r], study.targets[t]});
      if (found != given.end() && !scores.is_self(r, t)) scores.at(r, t) = found->second;
    }
  }
  return scores;
}

struct Column {
  std::string name;
  double aupr = 0, auroc = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::optional<fs::path> folder;
  std::vector<fs::path> fits;
  double ratio = 0.1;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg == "--fit" && a + 1 < argc) {
      fits.emplace_back(argv[++a]);
    } else if (arg == "--ratio" && a + 1 < argc) {
      ratio = std::atof(argv[++a]);
    } else if (!arg.empty() && arg[0] != '-' && !folder) {
      folder = arg;
    } else {
      std::fprintf(stderr, "usage: dream4_evidence [DREAM4_DIR] [--ratio R] [--fit DIR]...\n");
      return 2;
    }
  }
  if (!folder) {
    const char* given = std::getenv("GRN_DREAM4_DIR");
    folder = given != nullptr ? fs::path(given) : fs::path("../shared/dream4");
  }
  if (!fs::exists(*folder / "insilico_size10_1/knockouts.tsv")) {
    std::printf("no DREAM4 networks in %s: nothing scored\n", folder->c_str());
    return 0;
  }

  try {
    for (const int size : {10, 100}) {
      std::map<std::string, std::pair<double, double>> sums;  // column: AUPR, AUROC summed
      std::vector<std::string> order;
      int networks = 0;
      for (int k = 1;; ++k) {
        const std::string name = "insilico_size" + std::to_string(size) + "_" + std::to_string(k);
        const fs::path dir = *folder / name;
        if (!fs::exists(dir / "knockouts.tsv")) break;
        tables::StudyFiles files;
        files.time_series = (dir / "timeseries.tsv").string();
        files.knockouts = (dir / "knockouts.tsv").string();
        files.knockdowns = (dir / "knockdowns.tsv").string();
        files.wildtype = (dir / "wildtype.tsv").string();
        const model::StudyData study = tables::load_study(files);
        const auto gold = netscore::read_gold_standard((dir / "goldStandard.tsv").string());
        const evidence::PerturbationEvidence found = evidence::perturbation_evidence(study);

        model::FitOptions options;
        options.intercept = true;
        options.scale = true;
        options.lambda_ratio = ratio;
        std::vector<evidence::PairScores> fitted = {evidence::fit_scores(model::fit_study(study, options), study)};
        std::vector<std::string> fit_names = {"ts fit"};
        // Only the size-10 folders hold their own network's multifactorial
        // states; insilico_size100_K_multifactorial are separate networks'.
        if (size == 10) {
          tables::StudyFiles steady_files;
          steady_files.expression = (dir / "multifactorial.tsv").string();
          steady_files.samples_in_rows = true;
          const model::StudyData steady = tables::load_study(steady_files);
          fitted.push_back(evidence::fit_scores(model::fit_study(steady, options), steady));
          fit_names.push_back("mf fit");
        }
        model::StudyData guided = study;
        guided.penalty_factors = evidence::penalty_factors(found.evidence);
        const evidence::PairScores guided_fit = evidence::fit_scores(model::fit_study(guided, options), guided);
        for (std::size_t f = 0; f < fits.size(); ++f) {
          const fs::path file = fits[f] / (name + ".tsv");
          if (!fs::exists(file)) continue;
          fitted.push_back(fit_scores(file.string(), study));
          fit_names.push_back("fit" + std::to_string(f + 1));
        }

        const evidence::PairScores both = evidence::combined_ranking({found.knockouts, found.knockdowns});
        const evidence::PairScores ranking = evidence::ranking_score(found, fitted);
        std::vector<evidence::PairScores> grouped_sources = fitted;
        grouped_sources.insert(grouped_sources.begin(), both);
        const evidence::PairScores grouped = evidence::combined_ranking(grouped_sources);

        std::vector<std::pair<std::string, const evidence::PairScores*>> sources = {
            {"knockouts", &found.knockouts}, {"knockdowns", &found.knockdowns}, {"ko+kd", &both}};
        for (std::size_t f = 0; f < fitted.size(); ++f) {
          sources.push_back({fit_names[f], &fitted[f]});
          if (f == 0) sources.push_back({"ts, ko factors", &guided_fit});
        }
        sources.push_back({"ranking", &ranking});
        sources.push_back({"(ko+kd)+fits", &grouped});
        if (networks == 0) {
          std::printf("\n%d genes%-9s", size, "");
          for (const auto& source : sources) std::printf("  %-15s", source.first.c_str());
          std::printf("\n%-18s", "network");
          for (std::size_t s = 0; s < sources.size(); ++s) std::printf("  %-15s", "AUPR  AUROC");
          std::printf("\n");
        }
        std::printf("%-18s", name.c_str());
        for (const auto& [column, scores] : sources) {
          const netscore::Scores result = bench::score_against(*scores, study.levels.genes, gold);
          std::printf("  %.3f  %.3f   ", result.aupr, result.auroc);
          if (networks == 0) order.push_back(column);
          sums[column].first += result.aupr;
          sums[column].second += result.auroc;
        }
        std::printf("\n");
        ++networks;
      }
      if (networks == 0) continue;
      std::printf("%-18s", ("mean of " + std::to_string(networks)).c_str());
      for (const std::string& column : order) {
        std::printf("  %.3f  %.3f   ", sums[column].first / networks, sums[column].second / networks);
      }
      std::printf("\n");
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
