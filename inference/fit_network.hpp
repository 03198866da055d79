// A fit of a table study as the network the exports write
// (network_layout.hpp): each pair's strength and its scaled size (the score
// edges are ranked by, as model::ranked_edges ranks them).
//
// The edge tables below are the first rows of the edge lists of
// fit_network, path_network (path_network.hpp) and course_ensemble_network
// (perturbation_ranking.hpp), row for row, chosen from the fit's own
// results without a network of every pair: a fit and a path keep a few
// pairs a gene, and the course ensemble's scores are ranked where they lie.
// None of them takes perturbation tables (their evidence ranks every pair
// of the network).
#pragma once

#include <cstddef>
#include <vector>

#include "evidence/pair_scores.hpp"
#include "inference/path_network.hpp"
#include "model/fit_result.hpp"
#include "model/path_result.hpp"
#include "model/study_data.hpp"
#include "netexport/edge_list.hpp"
#include "netexport/named_network.hpp"

namespace inference {

netexport::NamedNetwork fit_network(const model::StudyData& study, const model::FitResult& fit);

// The first `limit` rows of the edge list of fit_network(study, fit).
netexport::EdgeTable fit_edge_table(const model::StudyData& study, const model::FitResult& fit, double threshold,
                                    std::size_t limit);

// The first `limit` rows of the edge list of path_network(study, genes, ranking).
netexport::EdgeTable path_edge_table(const model::StudyData& study, const std::vector<model::GenePath>& genes,
                                     PathRanking ranking, double threshold, std::size_t limit);

// The first `limit` rows of the edge list of course_ensemble_network(study,
// fit, ensemble).
netexport::EdgeTable course_ensemble_edge_table(const model::StudyData& study, const model::FitResult& fit,
                                                const evidence::PairScores& ensemble, double threshold,
                                                std::size_t limit);

}  // namespace inference
