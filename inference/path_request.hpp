// How the table path sets each gene's weight: the one weight of --lambda or
// --lambda-ratio (the plain fit), or a weight path (model/path_fit.hpp) with
// the fit at its smallest weight, a weight per gene by cross-validation, or
// stability ranking along it.
#pragma once

#include "model/path_options.hpp"

namespace inference {

enum class PathMode {
  none,              // the plain fit (model/fit.hpp)
  path,              // --lambda-path: model::fit_path
  cross_validation,  // --select cv: model::select_by_cv
  stability,         // --stability: model::stability_ranking
};

struct PathRequest {
  PathMode mode = PathMode::none;
  model::PathOptions path;
  model::SelectionOptions selection;  // cross_validation only
  model::StabilityOptions stability;  // stability only
};

}  // namespace inference
