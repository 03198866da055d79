/*
 * Runs the path fit that the request's mode picks and collects its genes through a sink, which
 * trims each gene as it arrives and stores it at its own position, so the order of arrival does
 * not matter. The genes' warnings are joined to the study's once the fit has returned.
 */
#include "inference/path_run.hpp"

#include <utility>

#include "model/path_fit.hpp"

namespace inference {

namespace {

// The gene as the run keeps it.
void keep_needed(model::GenePath& gene) {
  gene.fit.strengths = {};
  gene.fit.covariate_strengths = {};
  gene.ratios = {};
  gene.cv_error = {};
  gene.cv_standard_error = {};
  gene.pairs.shrink_to_fit();
}

}  // namespace

PathRanking path_ranking(PathMode mode) {
  return mode == PathMode::stability ? PathRanking::stability : PathRanking::entry;
}

PathRun run_path(const model::StudyData& study, const model::FitOptions& fit, const PathRequest& request) {
  PathRun run;
  // Sized before the fit starts, so that the sink can write straight to a gene's position and no
  // growth moves genes already stored.
  run.genes.resize(study.targets.size());
  const model::GeneSink sink = [&run](model::GenePath&& gene) {
    keep_needed(gene);
    const std::size_t position = gene.position;
    run.genes[position] = std::move(gene);
  };
  switch (request.mode) {
    case PathMode::cross_validation:
      run.warnings = model::select_by_cv(study, fit, request.path, request.selection, sink);
      break;
    case PathMode::stability:
      run.warnings = model::stability_ranking(study, fit, request.path, request.stability, sink);
      break;
    case PathMode::path:
    case PathMode::none:
      run.warnings = model::fit_path(study, fit, request.path, sink);
      break;
  }
  for (model::GenePath& gene : run.genes) {
    run.warnings.insert(run.warnings.end(), gene.warnings.begin(), gene.warnings.end());
    gene.warnings = {};
  }
  return run;
}

}  // namespace inference
