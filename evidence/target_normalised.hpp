// Per-pair scores put on a common footing across targets before one global
// ranking.
//
// A fit scores each target's regulators on that target's own scale: a gene
// whose slopes the data explain well gets large scaled sizes (or stability
// shares) for all its regulators, a noisy one small ones, so a global ranking
// of raw scores lists every regulator of the well-fitted targets before the
// best regulator of the others. Rescaling within each target makes the best
// regulator of every target compete on equal terms:
//
//   TargetScale::max   s_rt / max_r' s_r't  (the target's best pair scores 1)
//   TargetScale::rank  (R - rank_rt + 1) / R over the target's positive
//                      scores, rank 1 the largest (ties share their best
//                      rank), R the number of regulators; a score of 0 stays 0
//
// A target with no positive score is left at 0. Self pairs stay 0.
#pragma once

#include "evidence/pair_scores.hpp"

namespace evidence {

enum class TargetScale { none, max, rank };

PairScores target_normalised(const PairScores& scores, TargetScale scale);

}  // namespace evidence
