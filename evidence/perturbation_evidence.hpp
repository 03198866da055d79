// The evidence of every regulator-target pair from a study's perturbation
// experiments: the knockout and knockdown deviations
// (perturbation_deviation.hpp), each down-ranked where an indirect path
// explains it (indirect_paths.hpp), then combined as any two sources are
// (combined_ranking.hpp), so that the knockdowns count by how informative
// they are and cannot drag the knockouts down.
//
// What is given decides what is used:
//   knockouts and knockdowns   both, combined
//   knockouts only             the knockouts
//   knockdowns only            the knockdowns
//   neither                    no evidence (empty scores); a wildtype alone
//                              moves nothing and says nothing about pairs
// The wildtype, when given, is one more sample of the resting levels the
// deviations are measured from; without it they come from the perturbation
// samples alone.
#pragma once

#include "evidence/pair_scores.hpp"
#include "model/study_data.hpp"

namespace evidence {

struct PerturbationEvidence {
  PairScores knockouts;   // down-ranked deviation; empty without knockouts
  PairScores knockdowns;  // down-ranked deviation; empty without knockdowns
  PairScores combined;    // both combined, or the one given; empty with neither
};

// Over study.regulators x study.targets.
PerturbationEvidence perturbation_evidence(const model::StudyData& study);

}  // namespace evidence
