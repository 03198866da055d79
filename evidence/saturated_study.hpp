// The study with its regulators' levels read through a saturation: the
// response of a target to a regulator's level x levels off, as binding sites
// fill, so the readings may take
//
//   h(x) = x / (k + x),   k the median of the regulator's levels over the
//                         study's samples,
//
// in place of x: linear well below the typical level, flat well above it.
// Only levels on a concentration scale saturate: a regulator with a level
// that is not positive (log-scale data, say) keeps its levels as they are.
// The targets' levels, and so their slopes and their own decay terms, are
// never changed (decay is first order in the level).
//
// The saturated study holds the original genes and, after them, one copy of
// each regulator with the transformed levels; its regulators are the copies
// and its targets the originals. A copy never explains its own original (an
// infinite penalty factor on that pair leaves it out of every fit), the
// study's own penalty factors carry over to the copies, and the perturbation
// tables are left out (no reading of this study uses them).
//
// The course ensemble's fits and correlations read the saturated study: on
// the DREAM4 time courses it lifts the 100-gene networks and leaves the
// 10-gene ones where they are (bench/README.md, Accuracy on DREAM4: the time
// courses alone, several readings combined).
#pragma once

#include "evidence/pair_scores.hpp"
#include "model/study_data.hpp"

namespace evidence {

model::StudyData saturated_study(const model::StudyData& study);

// Scores over the saturated study's pairs put back on the original
// regulators (`original` is the study it was made from); self pairs 0.
PairScores on_original_regulators(PairScores scores, const model::StudyData& original);

}  // namespace evidence
