// The evidence of every regulator-target pair from a study's perturbation
// experiments: the knockout and knockdown deviations
// (perturbation_deviation.hpp), each down-ranked where an indirect path
// explains it (indirect_paths.hpp).
//
// The knockouts are the evidence when they are given; the knockdowns take
// their place when they are not. A knockdown repeats its knockout's
// experiment with a smaller effect, so it agrees with it and adds little
// beyond it, while its noise costs: on DREAM4 networks 1-3 (mean AUPR, 10 /
// 100 genes) the knockouts alone give 0.620 / 0.482 and both combined
// (combined_ranking.hpp) 0.594 / 0.499; with the per-gene model's
// time-series fit beside them (intercept, scaling, 0.1 x lambda_max) 0.698 /
// 0.505 against 0.658 / 0.517, with its time-series and multifactorial fits
// 0.713 / 0.505 against 0.631 / 0.516.
//
// What is given decides what is used:
//   knockouts (with or without knockdowns)   the knockouts
//   knockdowns only                          the knockdowns
//   neither                                  no evidence (empty scores); a
//                                            wildtype alone moves nothing
// The wildtype, when given, is one more sample of the resting levels the
// deviations are measured from; without it they come from the perturbation
// samples alone.
#pragma once

#include <vector>

#include "evidence/combined_ranking.hpp"
#include "evidence/pair_scores.hpp"
#include "model/study_data.hpp"

namespace evidence {

struct PerturbationEvidence {
  PairScores knockouts;   // down-ranked deviation; empty without knockouts
  PairScores knockdowns;  // down-ranked deviation; empty without knockdowns
  PairScores evidence;    // what the study's ranking uses, as above; empty with neither
};

// Over study.regulators x study.targets.
PerturbationEvidence perturbation_evidence(const model::StudyData& study);

// The ranking score of every pair from the perturbation evidence and the
// per-pair scores of any fits (their scaled sizes), each one source of
// combined_ranking.hpp; empty sources are passed over. With neither
// evidence nor fits, empty. Measured as above: the knockouts 0.620 / 0.482,
// the time-series fit 0.506 / 0.100, the multifactorial fit 0.219 / 0.020;
// knockouts and the time-series fit 0.698 / 0.505; all three 0.713 / 0.505.
// `bulk`: each source's bulk (combined_ranking.hpp). Bulk::median ranks
// better beside a sparse fit: the knockouts with the time-series fit at the
// table path's weight (intercept, 0.2 x lambda_max) 0.738 / 0.505 against
// 0.684 / 0.500 by the upper decile; with that fit's phase covariates and
// free decay term 0.764 / 0.535 against 0.671 / 0.520.
PairScores ranking_score(const PerturbationEvidence& perturbations, const std::vector<PairScores>& fits,
                         Bulk bulk = Bulk::upper_decile);

}  // namespace evidence
