// A path fit of a table study (model/path_fit.hpp) as the network the
// exports write, the one place where it is built: the command line's table
// path and the Python package both call this, so both give the same numbers.
//
// The layout is fit_network's: the targets down, the study's regulators
// across in its order, a self edge (--self-edges) of a target that is not a
// regulator in a column of its own after them. Each pair's strength is its
// strength at the weight reported (GenePath::ratio). Every pair of
// GenePath::pairs is listed, also one whose strength is 0 at that weight
// (then with sign 0, and not drawn), with the columns
//   score        the ranking key: the stability score (PathRanking::stability)
//                or the entry ratio (PathRanking::entry)
//   entry_ratio  the largest weight ratio at which the pair has a strength
//   stability    its stability score (PathRanking::stability only)
// ranked by score, then by scaled size at the weight reported, largest
// first, then in target-then-regulator order: the order of
// model::ranked_by_stability and model::ranked_by_entry.
//
// With perturbation tables in the study (knockouts or knockdowns) the score
// is the evidence and the path's score together (evidence::ranking_score,
// the path's ranking key as the fit's source, as add_perturbation_evidence
// does for a fit), a knockout column follows, and every pair with evidence
// is listed too.
//
// `genes` holds one GenePath per target, in the order of StudyData::targets,
// as the collecting forms of model/path_fit.hpp give them; only GenePath::fit
// .target and GenePath::pairs are read.
#pragma once

#include <vector>

#include "model/path_result.hpp"
#include "model/study_data.hpp"
#include "netexport/named_network.hpp"

namespace inference {

// What a path fit's pairs are ranked by.
enum class PathRanking {
  entry,      // the entry ratio: fit_path and select_by_cv
  stability,  // the stability score: stability_ranking
};

netexport::NamedNetwork path_network(const model::StudyData& study, const std::vector<model::GenePath>& genes,
                                     PathRanking ranking);

}  // namespace inference
