// Per-pair scores judged against a known network, as the scorer netscore
// judges a prediction file: every non-self pair ranked by its score, in the
// DREAM convention (netscore/ranking_score.hpp).
#pragma once

#include <string>
#include <vector>

#include "evidence/pair_scores.hpp"
#include "netscore/pair_files.hpp"
#include "netscore/ranking_score.hpp"

namespace bench {

// The pairs as the scorer reads them: regulator and target named by `genes`
// (the study's gene names, by gene index), the score as the confidence.
std::vector<netscore::ScoredPair> scored_pairs(const evidence::PairScores& scores,
                                               const std::vector<std::string>& genes);

netscore::Scores score_against(const evidence::PairScores& scores, const std::vector<std::string>& genes,
                               const std::vector<netscore::GoldPair>& gold);

}  // namespace bench
