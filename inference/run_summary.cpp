/*
 * Puts the outcome of a run into words: one line on the study's size, the weight, the edges and
 * the time, a list of the genes whose solve did not end optimal, and a shortened list of warnings.
 * The two forms of not_optimal_genes gather pointers to their gene fits and share one text
 * builder, so plain fits and path fits read alike. Nothing is printed here; the callers get
 * strings.
 */
#include "inference/run_summary.hpp"

#include <algorithm>
#include <cstdio>

#include "common/shown_text.hpp"
#include "netexport/named_network.hpp"

namespace inference {

namespace {

// Only a count of 1 takes the singular, so zero reads "0 edges".
std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The most genes named in one message; further ones are only counted.
constexpr std::size_t kGenesNamed = 10;

std::string number_text(double value) {
  return netexport::strength_text(value, netexport::Precision::double_precision);
}

std::string weight_text(const model::FitOptions& options, const PathRequest& request) {
  const std::string path = counted(request.path.weights, "ratio", "ratios") + " down to " +
                           number_text(request.path.min_ratio) + " x lambda_max";
  switch (request.mode) {
    case PathMode::none:
      // A ratio, when set, takes precedence over the absolute weight.
      return "weight " + (options.lambda_ratio ? number_text(*options.lambda_ratio) + " x lambda_max"
                                               : number_text(options.lambda));
    case PathMode::path:
      return "weight path of " + path;
    case PathMode::cross_validation:
      return "weight by " + std::to_string(request.selection.folds) + "-fold cross-validation" +
             (request.selection.one_se ? " (one-standard-error rule)" : "") + " on a path of " + path;
    case PathMode::stability:
      return "stability over " + counted(request.stability.subsamples, "subsample", "subsamples") + " on a path of " +
             path;
  }
  return {};
}

// The genes whose outcome is not optimal, as not_optimal_genes says it.
std::string not_optimal_text(const model::StudyData& study, const std::vector<const model::GeneFit*>& fits) {
  std::vector<std::string> labels;
  std::size_t count = 0;
  for (const model::GeneFit* gene : fits) {
    const model::SolveOutcome outcome = gene->reported_outcome();
    if (outcome == model::SolveOutcome::optimal) continue;
    // The count goes on past the limit while the labels stop at it; their difference is the number
    // left unnamed.
    if (++count <= kGenesNamed) {
      labels.push_back(common::shown_text(study.levels.genes[gene->target]) + " (" + model::outcome_name(outcome) +
                       ")");
    }
  }
  if (count == 0) return {};
  std::string text = count == 1 ? "gene " : "genes ";
  for (std::size_t n = 0; n < labels.size(); ++n) {
    // The closing " and " is used only when every gene is named: three give "genes A, B and C",
    // each with its outcome in brackets. With 13, ten names are joined by commas and the line
    // below adds " and 3 more".
    if (n > 0) text += n + 1 == labels.size() && labels.size() == count ? " and " : ", ";
    text += labels[n];
  }
  if (labels.size() < count) text += " and " + std::to_string(count - labels.size()) + " more";
  return text;
}

}  // namespace

std::string summary_line(const model::StudyData& study, const model::FitOptions& options, const PathRequest& path,
                         EdgeCount edges, double seconds, const std::string& layout, const std::string& setting) {
  std::string line = counted(study.targets.size(), "gene", "genes") + ", " +
                     counted(study.regulators.size(), "regulator", "regulators") + ", ";
  if (study.series.empty()) {
    line += counted(study.levels.sample_count(), "sample", "samples");
  } else {
    std::size_t intervals = 0;
    // Intervals lie between neighbouring samples, so courses of 5 and 7 samples give 4 + 6 = 10. A
    // course must hold at least one sample, as the unsigned subtraction would wrap at zero.
    for (const model::TimeSeries& series : study.series) intervals += series.samples.size() - 1;
    line += counted(study.series.size(), "time course", "time courses") + ", " +
            counted(intervals, "interval", "intervals");
  }
  if (!layout.empty()) line += "; " + layout;
  line += "; " + weight_text(options, path);
  if (!setting.empty()) line += "; the recommended setting (no modelling option given): " + setting;
  char time[32];
  std::snprintf(time, sizeof time, "%.1f s", seconds);
  // When fewer edges were written than listed, both counts show, as in "the first 100 of 2500
  // edges"; otherwise the written count stands alone.
  const std::string written = edges.written < edges.listed ? "the first " + std::to_string(edges.written) + " of " +
                                                                 counted(edges.listed, "edge", "edges")
                                                           : counted(edges.written, "edge", "edges");
  return line + "; " + written + "; " + time;
}

std::string not_optimal_genes(const model::StudyData& study, const model::FitResult& fit) {
  // The pointers refer into `fit` and are used only within this call.
  std::vector<const model::GeneFit*> fits;
  for (const model::GeneFit& gene : fit.genes) fits.push_back(&gene);
  return not_optimal_text(study, fits);
}

std::string not_optimal_genes(const model::StudyData& study, const std::vector<model::GenePath>& genes) {
  std::vector<const model::GeneFit*> fits;
  for (const model::GenePath& gene : genes) fits.push_back(&gene.fit);
  return not_optimal_text(study, fits);
}

// Five warnings with `shown` 3 give the first three and then "... and 2 more warnings", so the
// result can be one line longer than `shown`.
std::vector<std::string> shown_warnings(const std::vector<std::string>& warnings, std::size_t shown) {
  std::vector<std::string> lines(warnings.begin(), warnings.begin() + std::min(shown, warnings.size()));
  if (warnings.size() > shown) lines.push_back("... and " + std::to_string(warnings.size() - shown) + " more warnings");
  return lines;
}

}  // namespace inference
