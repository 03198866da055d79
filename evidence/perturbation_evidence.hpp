// The evidence of every regulator-target pair from a study's perturbation
// experiments: the knockout and knockdown deviations
// (perturbation_deviation.hpp), each down-ranked where an indirect path
// explains it (indirect_paths.hpp).
//
// The knockouts are the evidence when they are given; the knockdowns take
// their place when they are not. A knockdown repeats its knockout's
// experiment with a smaller effect, so it agrees with it and adds little
// beyond it, while its noise costs: on the DREAM4 networks both combined
// (combined_ranking.hpp) add little to the knockouts at 100 genes and rank
// worse at 10, alone and beside the per-gene model's fits (bench/README.md,
// How the rules were chosen).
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
  // The direction of each pair's effect in the matrix `evidence` comes from
  // (perturbation_signs), laid out as its values; empty with neither.
  std::vector<int> signs;
};

// Over study.regulators x study.targets.
PerturbationEvidence perturbation_evidence(const model::StudyData& study);

// The ranking score of every pair from the perturbation evidence and the
// per-pair scores of any fits (their scaled sizes), each one source of
// combined_ranking.hpp; empty sources are passed over. With neither
// evidence nor fits, empty (bench/README.md, The knockout evidence on
// DREAM4, scores each source and their combinations). `bulk`: each source's
// bulk (combined_ranking.hpp). Bulk::median ranks better beside a sparse
// fit, such as the table path's at 0.2 x lambda_max (bench/README.md,
// Accuracy on DREAM4: phase covariates and the median bulk).
//
// `weighing`: Weighing::separation combines the sources by combined_ranking,
// Weighing::tempered by tempered_ranking. The table path takes the tempered
// weights (bench/README.md, The simulated networks).
PairScores ranking_score(const PerturbationEvidence& perturbations, const std::vector<PairScores>& fits,
                         Bulk bulk = Bulk::upper_decile, Weighing weighing = Weighing::separation);

}  // namespace evidence
