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
// `weighing`: Weighing::separation combines the sources by combined_ranking;
// Weighing::tempered by tempered_ranking, each fit trusted as far as the
// knockouts bear its best pairs out (fit_trust). The table path takes the
// tempered weights: beside the knockouts a fit counts by how well its best
// pairs move in them, and the shape of its scores has half the say it has
// under the separation weights (bench/README.md, The simulated networks).
PairScores ranking_score(const PerturbationEvidence& perturbations, const std::vector<PairScores>& fits,
                         Bulk bulk = Bulk::upper_decile, Weighing weighing = Weighing::separation);

// The reliability of a fit judged by the evidence (perturbation_reliability.hpp)
// over kFullTrust, at most 1: a fit whose best pairs the knockouts place no
// higher than pairs drawn at random counts for nothing, one whose best pairs
// stand in the top 40 % of the knockouts' ranking on average counts fully.
// (0.2 measured against 0.4 and no trust, bench/README.md.)
inline constexpr double kFullTrust = 0.2;
double fit_trust(const PairScores& fit, const PairScores& evidence);

}  // namespace evidence
