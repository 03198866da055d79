/*
 * Turns a study's perturbation matrices into one evidence table with signs, then combines that
 * table with fit scores into a ranking. perturbation_evidence computes the resting levels once,
 * from the matrices together, and measures knockouts and knockdowns against them. ranking_score
 * takes its result and can also rank from the fits alone.
 */
#include "evidence/perturbation_evidence.hpp"

#include "evidence/combined_ranking.hpp"
#include "evidence/indirect_paths.hpp"
#include "evidence/perturbation_deviation.hpp"

namespace evidence {

namespace {

PairScores down_ranked_deviation(const model::LevelMatrix& perturbed, const std::vector<double>& resting,
                                 const model::StudyData& study) {
  // The resting levels may come from another matrix, so their length would fail the deviation's
  // check against a matrix without samples.
  if (perturbed.sample_count() == 0) return {};
  return down_rank_indirect(perturbation_deviation(perturbed, resting, study.regulators, study.targets));
}

}  // namespace

PerturbationEvidence perturbation_evidence(const model::StudyData& study) {
  const model::Perturbations& given = study.perturbations;
  const std::vector<double> resting = resting_levels(given);
  PerturbationEvidence out;
  out.knockouts = down_ranked_deviation(given.knockouts, resting, study);
  out.knockdowns = down_ranked_deviation(given.knockdowns, resting, study);
  out.evidence = out.knockouts.empty() ? out.knockdowns : out.knockouts;
  // Picked by the same test as the evidence, so that signs and scores come from one matrix.
  const model::LevelMatrix& used = out.knockouts.empty() ? given.knockdowns : given.knockouts;
  if (!out.evidence.empty()) out.signs = perturbation_signs(used, resting, study.regulators, study.targets);
  return out;
}

PairScores ranking_score(const PerturbationEvidence& perturbations, const std::vector<PairScores>& fits, Bulk bulk,
                         Weighing weighing) {
  std::vector<PairScores> sources;
  if (!perturbations.evidence.empty()) sources.push_back(perturbations.evidence);
  for (const PairScores& fit : fits) {
    if (!fit.empty()) sources.push_back(fit);
  }
  if (sources.empty()) return {};
  return weighing == Weighing::tempered ? tempered_ranking(sources, bulk) : combined_ranking(sources, bulk);
}

}  // namespace evidence
