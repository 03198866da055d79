#include "inference/perturbation_ranking.hpp"

#include <map>
#include <utility>
#include <vector>

#include "evidence/evidence_factors.hpp"
#include "evidence/fit_scores.hpp"
#include "evidence/perturbation_evidence.hpp"
#include "inference/fit_network.hpp"

namespace inference {

namespace {

// Pair scores over (regulator, target) in the network's layout: targets down,
// the study's regulators as the first columns in their order (a self column
// of --self-edges stays 0).
std::vector<double> in_network_layout(const evidence::PairScores& scores, const netexport::NamedNetwork& network) {
  std::vector<double> laid(network.strengths.size(), 0.0);
  const std::size_t width = network.tf_count();
  for (std::size_t r = 0; r < scores.regulators.size(); ++r) {
    for (std::size_t t = 0; t < scores.targets.size(); ++t) {
      if (scores.is_self(r, t)) continue;
      laid[t * width + r] = scores.at(r, t);
    }
  }
  return laid;
}

// The knockouts' signs of the pairs with evidence, in the network's layout.
std::vector<int> signs_in_network_layout(const evidence::PerturbationEvidence& found,
                                         const netexport::NamedNetwork& network) {
  std::vector<int> laid(network.strengths.size(), 0);
  const evidence::PairScores& scores = found.evidence;
  const std::size_t width = network.tf_count();
  for (std::size_t r = 0; r < scores.regulators.size(); ++r) {
    for (std::size_t t = 0; t < scores.targets.size(); ++t) {
      if (scores.at(r, t) > 0) laid[t * width + r] = found.signs[r * scores.targets.size() + t];
    }
  }
  return laid;
}

// The evidence and the fit in one ranking: with knockouts and knockdowns
// both, the fit's say checked by the knockouts as far as the knockdowns bear
// them out (evidence::checked_ranking); else their tempered combination.
evidence::PairScores combined_with_fit(const evidence::PerturbationEvidence& found,
                                       const evidence::PairScores& fit_source) {
  if (found.knockouts.empty() || found.knockdowns.empty() || fit_source.empty()) {
    return evidence::ranking_score(found, {fit_source}, evidence::Bulk::median, evidence::Weighing::tempered);
  }
  return evidence::checked_ranking(found.knockouts, found.knockdowns, fit_source);
}

}  // namespace

bool has_perturbations(const model::StudyData& study) {
  const model::Perturbations& perturbations = study.perturbations;
  return !perturbations.knockouts.genes.empty() || !perturbations.knockdowns.genes.empty();
}

void add_perturbation_evidence(const model::StudyData& study, const evidence::PairScores& fit_source,
                               netexport::NamedNetwork& network) {
  if (!has_perturbations(study)) return;
  const evidence::PerturbationEvidence found = evidence::perturbation_evidence(study);
  if (found.evidence.empty()) return;
  const evidence::PairScores ranking = combined_with_fit(found, fit_source);
  network.scores = in_network_layout(ranking, network);
  network.columns.push_back({"knockout", in_network_layout(found.evidence, network)});
  network.signs = signs_in_network_layout(found, network);
}

void rank_by_course_ensemble(const model::StudyData& study, const evidence::PairScores& ensemble,
                             netexport::NamedNetwork& network) {
  network.scores = in_network_layout(ensemble, network);
  network.columns.push_back({"ensemble", network.scores});
  add_perturbation_evidence(study, ensemble, network);
}

netexport::NamedNetwork course_ensemble_network(const model::StudyData& study, const model::FitResult& fit,
                                                const evidence::PairScores& ensemble) {
  netexport::NamedNetwork network = fit_network(study, fit);
  rank_by_course_ensemble(study, ensemble, network);
  return network;
}

void guide_by_perturbations(model::StudyData& study) {
  if (!has_perturbations(study)) return;
  const evidence::PerturbationEvidence found = evidence::perturbation_evidence(study);
  if (found.evidence.empty()) return;
  // The study's own factors, the last of a pair listed twice counting, as
  // the model reads them.
  std::map<std::pair<std::size_t, std::size_t>, double> factors;
  for (const model::PenaltyFactor& f : study.penalty_factors) factors[{f.target, f.regulator}] = f.factor;
  for (const model::PenaltyFactor& f : evidence::penalty_factors(found.evidence)) {
    const auto [at, added] = factors.try_emplace({f.target, f.regulator}, f.factor);
    if (!added) at->second *= f.factor;
  }
  study.penalty_factors.clear();
  for (const auto& [pair, factor] : factors) study.penalty_factors.push_back({pair.second, pair.first, factor});
}

void add_perturbation_evidence(const model::StudyData& study, const model::FitResult& fit,
                               netexport::NamedNetwork& network) {
  if (!has_perturbations(study)) return;
  add_perturbation_evidence(study, evidence::fit_scores(fit, study), network);
}

}  // namespace inference
