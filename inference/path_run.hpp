// The table path's path fit (model/path_fit.hpp) of a study as its
// PathRequest asks: along the path, by cross-validation or by stability.
// Genes are taken from the streaming form as each is done and kept only as
// far as the network and the run's messages need them (the target, the
// outcomes, the weight reported, the pairs, the warnings), so that memory
// grows with the pairs listed, not with the path's length or the folds.
#pragma once

#include <string>
#include <vector>

#include "inference/path_network.hpp"
#include "inference/path_request.hpp"
#include "model/fit_options.hpp"
#include "model/path_result.hpp"
#include "model/study_data.hpp"

namespace inference {

struct PathRun {
  // One per target, in the order of StudyData::targets: GenePath::fit without
  // its strengths and covariates (the pairs hold the strengths), no ratios,
  // no cross-validation errors; the warnings moved to `warnings`.
  std::vector<model::GenePath> genes;
  // The study's warnings, then each gene's, in target order.
  std::vector<std::string> warnings;
};

// `request.mode` is not PathMode::none. Throws std::invalid_argument as the
// path fits do.
PathRun run_path(const model::StudyData& study, const model::FitOptions& fit, const PathRequest& request);

// What the mode's pairs are ranked by.
PathRanking path_ranking(PathMode mode);

}  // namespace inference
