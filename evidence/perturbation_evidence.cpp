#include "evidence/perturbation_evidence.hpp"

#include "evidence/combined_ranking.hpp"
#include "evidence/indirect_paths.hpp"
#include "evidence/perturbation_deviation.hpp"

namespace evidence {

namespace {

PairScores down_ranked_deviation(const model::LevelMatrix& perturbed, const std::vector<double>& resting,
                                 const model::StudyData& study) {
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
  if (!out.knockouts.empty() && !out.knockdowns.empty()) {
    out.combined = combined_ranking({out.knockouts, out.knockdowns});
  } else {
    out.combined = out.knockouts.empty() ? out.knockdowns : out.knockouts;
  }
  return out;
}

}  // namespace evidence
