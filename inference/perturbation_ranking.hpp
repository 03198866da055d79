// The table path's network ranked by a study's perturbation tables
// (knockouts or knockdowns) together with its fit: evidence::ranking_score,
// each source weighed by how far its best pairs stand out from its median
// pair (Bulk::median: a sparse fit's upper decile lies among its own best
// pairs), the fit's per-pair score one source. With knockouts and knockdowns
// both, the fit's weight is also checked by the knockouts as far as the
// knockdowns bear them out (evidence::checked_ranking). Each pair's perturbation evidence is the
// network's knockout column, and every pair with evidence is listed
// (netexport/named_network.hpp). Without perturbation tables, or when they
// give no evidence, the network stays as it is. --perturbation-fit ranks its
// ensemble beside the evidence by a rule of its own (evidence_beside_fit).
#pragma once

#include "evidence/pair_scores.hpp"
#include "model/fit_result.hpp"
#include "model/study_data.hpp"
#include "netexport/named_network.hpp"

namespace inference {

// `fit_source`: the fit's score of every pair over study.regulators x
// study.targets (evidence/fit_scores.hpp).
void add_perturbation_evidence(const model::StudyData& study, const evidence::PairScores& fit_source,
                               netexport::NamedNetwork& network);

// A fit's scaled sizes as the fit's source.
void add_perturbation_evidence(const model::StudyData& study, const model::FitResult& fit,
                               netexport::NamedNetwork& network);

// Whether the study holds perturbation tables at all.
bool has_perturbations(const model::StudyData& study);

// --course-ensemble: the network ranked by `ensemble` (over study.regulators
// x study.targets: evidence::course_ensemble's scores) in place of the fit's
// scaled sizes, each pair's ensemble score a column `ensemble`, every pair
// with a score listed. With perturbation tables the ensemble is the fit's
// source of their combination (add_perturbation_evidence).
void rank_by_course_ensemble(const model::StudyData& study, const evidence::PairScores& ensemble,
                             netexport::NamedNetwork& network);

// The network of a fit ranked by the course ensemble: fit_network, then
// rank_by_course_ensemble.
netexport::NamedNetwork course_ensemble_network(const model::StudyData& study, const model::FitResult& fit,
                                                const evidence::PairScores& ensemble);

// The fit's share of the evidence's say in evidence_beside_fit.
inline constexpr double kFitShareBesideEvidence = 0.4;

// The perturbation evidence ranked together with a fit, each over the same
// pairs (else std::invalid_argument), the fit on the evidence's scale by
// rank: a pair's fit score is replaced by the evidence's score at the
// fit's place of the pair (the ranks of pairs that tie in the fit share
// the mean of the evidence's scores over their places), and
//
//   combined_ij = evidence_ij + kFitShareBesideEvidence * on_scale_ij
//
// Both sources then have the shape of the evidence, so neither counts by how
// far its best pairs stand out of its own bulk: a sparse fit's best pairs
// stand far above its median whatever it is worth, and weighed by that it
// takes the ranking from knockouts that rank better. The self pairs score 0
// (bench/README.md, The steady-state fit of the perturbations).
evidence::PairScores evidence_beside_fit(const evidence::PairScores& evidence, const evidence::PairScores& fit);

// --perturbation-fit: the network of the departures' fit ranked by their
// ensemble (over study.regulators x study.targets), each pair's ensemble
// score a column `ensemble`; with perturbation evidence the ranking is
// evidence_beside_fit of the two, the evidence a column `knockout` and its
// signs the network's, every pair with evidence listed.
netexport::NamedNetwork departure_ensemble_network(const model::StudyData& study, const model::FitResult& fit,
                                                   const evidence::PairScores& ensemble);

// --knockout-factors: the study's penalty factors times those of its
// perturbation evidence (evidence/evidence_factors.hpp), so that a pair whose
// evidence stands out enters the fit more easily. A pair the study lists
// already keeps its factor times the evidence's. Without perturbation
// tables the study stays as it is.
void guide_by_perturbations(model::StudyData& study);

}  // namespace inference
