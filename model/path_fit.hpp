// The weight path of every target gene, and the two ways of choosing along
// it, on all cores under the process's thread budget (as fit_study).
//
//   fit_path          every gene's path on all rows (PathOptions); per pair
//                     the largest ratio at which it enters; the fit reported
//                     is the path's smallest weight.
//   select_by_cv      the same, and the gene's weight chosen by K-fold
//                     cross-validation (SelectionOptions): the fit reported
//                     is the path's fit at the chosen ratio.
//   stability_ranking the same as fit_path, and per pair its stability score
//                     over random subsamples of series or samples
//                     (StabilityOptions).
//
// Every fold and subsample is fitted on its rows of the gene's design (the
// scaling of all rows kept), along the same ratios of its own lambda_max.
// Each takes its lambda_max from the free fit's dual optimum where that is
// unique (lambda_max.hpp) and, with warm paths (PathOptions::warm), starts
// every weight from the optimum of the fold or subsample before it at that
// weight (l1_path.hpp: PathStarts): the same optima, in fewer exchanges.
// Each gene's result depends only on its data, the options and the seed, so
// it is the same on any number of threads.
//
// Streaming: each gene's result is handed to `sink` as soon as the gene is
// done, in the order genes finish (one call at a time; GenePath::position
// says which gene), and only one gene's work is held per thread. No path is
// held whole: each weight's fit is read as it is solved (l1_path.hpp:
// walk_path), so that a gene's memory grows with the path's length only by
// what cross-validation (its errors per weight and fold) and stability
// ranking (its counts per weight and column) keep. The forms
// without a sink collect every gene's result in target order.
// FitOptions::on_gene_done is called after each gene's sink call, with the
// count so far (in order: the calls are one at a time). Throws
// std::invalid_argument, as fit_study, for a study or options that cannot be
// fitted (also folds or subsample settings out of range); study-wide
// warnings are returned, each gene's own are in its GenePath.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/fit_options.hpp"
#include "model/path_options.hpp"
#include "model/path_result.hpp"
#include "model/study_data.hpp"

namespace model {

using GeneSink = std::function<void(GenePath&&)>;

// FitOptions::lambda and lambda_ratio are not used: the path sets the weights.
std::vector<std::string> fit_path(const StudyData& study, const FitOptions& fit, const PathOptions& path,
                                  const GeneSink& sink);
std::vector<std::string> select_by_cv(const StudyData& study, const FitOptions& fit, const PathOptions& path,
                                      const SelectionOptions& selection, const GeneSink& sink);
std::vector<std::string> stability_ranking(const StudyData& study, const FitOptions& fit, const PathOptions& path,
                                           const StabilityOptions& stability, const GeneSink& sink);

PathFitResult fit_path(const StudyData& study, const FitOptions& fit, const PathOptions& path);
PathFitResult select_by_cv(const StudyData& study, const FitOptions& fit, const PathOptions& path,
                           const SelectionOptions& selection);
PathFitResult stability_ranking(const StudyData& study, const FitOptions& fit, const PathOptions& path,
                                const StabilityOptions& stability);

}  // namespace model
