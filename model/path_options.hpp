// The settings of the weight path and of the two ways of choosing along it
// (path_fit.hpp): cross-validation per gene and stability ranking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace model {

// `weights` penalty weights per gene, from its lambda_max down to
// min_ratio x lambda_max, evenly spaced on the log scale (the first gives the
// free terms' fit alone, an empty network).
struct PathOptions {
  std::size_t weights = 100;  // >= 2
  double min_ratio = 0.01;    // in (0, 1)
  // Each weight's program started from the last one's optimal basis (only
  // the costs change; l1_path.hpp); false: every weight solved from the
  // start, as fit_study solves one. Both give an optimum of every weight's
  // program.
  bool warm = true;
};

// The path that stability ranking takes when none is asked for: a pair's
// score is its largest share over the path, and at small weights an L1 fit
// gives noise columns strengths in many subsamples (they enter at a share
// of lambda_max that falls as 1 / sqrt(rows)), so the path stops at 0.2;
// 10 weights score as well as 20 on DREAM4.
inline PathOptions stability_path() { return PathOptions{10, 0.2, true}; }

// The weight of each gene chosen by K-fold cross-validation of the held-out
// sum of absolute errors. Folds: time courses, whole series when there are
// at least `folds` of them, else blocks of consecutive intervals; steady
// state, samples. Series and samples are dealt to the folds in an order
// drawn from `seed`.
struct SelectionOptions {
  std::size_t folds = 10;  // >= 2, at most the series (or intervals, or samples)
  // The largest weight whose error is within one standard error (over the
  // folds) of the smallest error, instead of the weight of the smallest.
  bool one_se = false;
  std::uint64_t seed = 1;
};

// Stability ranking: `subsamples` random halves (share `fraction`) of the
// whole series (time courses) or of the samples (steady state), each fitted
// along the path. A pair's score is the largest, over the path's weights, of
// the share of subsamples in which its strength is not zero.
struct StabilityOptions {
  std::size_t subsamples = 100;  // >= 1
  double fraction = 0.5;         // in (0, 1]: share of the series or samples taken
  // Time courses: subsample single intervals instead of whole series (also
  // what a study of one series gets, since one series cannot be halved).
  bool intervals = false;
  // When set, A in (0, 1]: in every subsample each penalised regressor's
  // penalty factor is divided by its own weight drawn uniformly from [A, 1]
  // (the randomised lasso).
  std::optional<double> randomize;
  // Every gene's draws come from this and the gene's index only, so the
  // scores do not depend on the threads or the other genes.
  std::uint64_t seed = 1;
};

}  // namespace model
