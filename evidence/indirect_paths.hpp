// Down-ranking of pairs that an indirect path explains.
//
// When i regulates k and k regulates j, perturbing i moves j too, though i
// does not regulate j itself. The evidence of i -> j through some k is at
// most the weaker of its two links, so each pair is divided by the strongest
// such path:
//
//   s'_ij = s_ij / (1 + max_k min(s_ik, s_kj)),   k != i, k != j
//
// over the genes k that are both a regulator and a target of the scores
// (the only ones whose two links are scored). A direct edge with no strong
// path beside it keeps its score; a pair explained by a strong cascade is
// pushed down. This lifts the knockout deviation's ranking of the DREAM4
// networks, most at 100 genes; the path's weight 1 in the divisor is chosen
// there among 0.25 to 4 (bench/README.md, How the rules were chosen).
//
// The regulators are spread over the process's thread budget
// (common/parallel_for.hpp); for each pair the middles are tried strongest
// first link first and the search ends at the first link no stronger than
// the best path found, so a pair costs far fewer than one look per middle.
#pragma once

#include "evidence/pair_scores.hpp"

namespace evidence {

PairScores down_rank_indirect(const PairScores& scores);

}  // namespace evidence
