// The table path in C++ alone, for the Python package's tests: reads the
// tables with tables::load_study, fits with model::fit_study and prints the
// edge list as the programs write it (regulator, target, strength, sign,
// score; ranked by model::ranked_edges; numbers by strength_text).
//
//   table_fit_reference [--expression F [--samples-in-rows] [--samples F] | --time-series F]
//                       [--tfs F] [--targets F] [--penalty-factors F] [--covariates F] [--log2]
//                       [--lambda X | --lambda-ratio R] [--intercept] [--scale]
//                       [--self-term penalised|free|excluded] [--self-edges] [--threshold X]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "model/fit.hpp"
#include "model/ranked_edges.hpp"
#include "netexport/named_network.hpp"
#include "tables/load_study.hpp"

namespace {

std::string field(std::string name) {
  for (char& c : name) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return name;
}

std::string text(double value) { return netexport::strength_text(value, netexport::Precision::double_precision); }

}  // namespace

int main(int argc, char** argv) {
  tables::StudyFiles files;
  model::FitOptions options;
  double threshold = 0;
  for (int k = 1; k < argc; ++k) {
    const std::string name = argv[k];
    auto value = [&]() -> std::string {
      if (k + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", name.c_str());
        std::exit(2);
      }
      return argv[++k];
    };
    if (name == "--expression") files.expression = value();
    else if (name == "--samples") files.samples = value();
    else if (name == "--time-series") files.time_series = value();
    else if (name == "--tfs") files.tfs = value();
    else if (name == "--targets") files.targets = value();
    else if (name == "--penalty-factors") files.penalty_factors = value();
    else if (name == "--covariates") files.covariates = value();
    else if (name == "--samples-in-rows") files.samples_in_rows = true;
    else if (name == "--log2") files.log2 = true;
    else if (name == "--lambda") options.lambda = std::stod(value());
    else if (name == "--lambda-ratio") options.lambda_ratio = std::stod(value());
    else if (name == "--intercept") options.intercept = true;
    else if (name == "--scale") options.scale = true;
    else if (name == "--self-edges") options.self_edges = true;
    else if (name == "--threshold") threshold = std::stod(value());
    else if (name == "--self-term") {
      const std::string kind = value();
      options.self_term = kind == "free" ? model::SelfTerm::free
                          : kind == "excluded" ? model::SelfTerm::excluded
                                               : model::SelfTerm::penalised;
    } else {
      std::fprintf(stderr, "unknown option %s\n", name.c_str());
      return 2;
    }
  }
  try {
    const model::StudyData study = tables::load_study(files);
    const model::FitResult fit = model::fit_study(study, options);
    std::string out = "regulator\ttarget\tstrength\tsign\tscore\n";
    for (const model::RankedEdge& edge : model::ranked_edges(fit)) {
      if (!(std::fabs(edge.strength) > threshold)) continue;
      out += field(study.levels.genes[edge.regulator]) + '\t' + field(study.levels.genes[edge.target]) + '\t' +
             text(edge.strength) + '\t' + (edge.strength > 0 ? "+1" : "-1") + '\t' + text(edge.scaled_size) + '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
