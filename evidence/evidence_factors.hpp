// Penalty factors for the fit from per-pair evidence (model::PenaltyFactor:
// 1 the full penalty, smaller values let a pair in more easily).
//
// The evidence is read on the scale of its own bulk, as the combined ranking
// reads every source (combined_ranking.hpp): u_ij = s_ij / bulk, bulk = the
// 90th percentile of the positive scores. Then
//
//   factor_ij = 1 / max(1, u_ij)
//
// Pairs within the bulk keep the full penalty; a pair whose evidence stands
// u times above the bulk has its penalty divided by u. Pairs of a source
// with no positive score, and self pairs, are not listed (factor 1).
//
// On the DREAM4 networks the knockouts' factors lift the per-gene model's
// time-series fit read alone, while the ranking score of the fit beside the
// knockouts stays where it is, the knockouts having their say there already
// (bench/README.md, The knockout evidence on DREAM4). So they help a fit
// that is read alone (its edge list, its signs), not the ranking.
#pragma once

#include <vector>

#include "evidence/pair_scores.hpp"
#include "model/study_data.hpp"

namespace evidence {

// One factor per pair whose factor is below 1, in regulator-major order.
std::vector<model::PenaltyFactor> penalty_factors(const PairScores& evidence);

}  // namespace evidence
