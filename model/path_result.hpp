// What the path fits (path_fit.hpp) give back per target gene: the fit at
// the weight reported, and for every pair that takes part an order along the
// path and, with stability ranking, its score.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/fit_result.hpp"

namespace model {

// One regulator of a target along the path.
struct PathPair {
  std::size_t regulator = 0;  // gene index
  // The largest weight ratio of the path (weight / lambda_max of all rows) at
  // which the pair's strength is not zero; 0 when it never is.
  double entry_ratio = 0;
  // Stability ranking: the largest share, over the weights, of the
  // subsamples whose fit gives the pair a strength; 0 otherwise.
  double stability = 0;
  // At the weight reported (GenePath::ratio), as in Strength: 0 when the
  // pair has no strength there.
  double strength = 0;
  double scaled_size = 0;
};

struct GenePath {
  std::size_t position = 0;  // in StudyData::targets
  // The fit of all rows at the weight reported: the path's smallest, or the
  // one cross-validation chose. fit.lambda is that weight, fit.outcome the
  // worst outcome of every solve of the gene (any path that is not optimal
  // makes it so).
  GeneFit fit;
  double ratio = 0;
  // Cross-validation: the path's weight ratios, largest first, one per
  // cv_error; empty otherwise (a long path is not held).
  std::vector<double> ratios;
  // Every pair whose strength is not zero somewhere on the path of all rows,
  // or that has a stability score; in the order of GeneFit::strengths.
  std::vector<PathPair> pairs;
  // Cross-validation: per ratio, the mean absolute held-out error (fitted
  // units) and its standard error over the folds; empty otherwise.
  std::vector<double> cv_error;
  std::vector<double> cv_standard_error;
  std::vector<std::string> warnings;  // the gene's own, as FitResult::warnings
};

struct PathFitResult {
  std::vector<GenePath> genes;  // in the order of StudyData::targets
  FitCounts counts;             // edges: non-zero strengths at the weights reported
  std::vector<std::string> warnings;
  bool all_optimal() const { return counts.not_optimal == 0; }
};

}  // namespace model
