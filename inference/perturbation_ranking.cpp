#include "inference/perturbation_ranking.hpp"

#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>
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

// The ranking and the evidence beside it in the network: the ranking as its
// scores, the evidence as the column `knockout`, the knockouts' signs.
void show_with_evidence(const evidence::PerturbationEvidence& found, const evidence::PairScores& ranking,
                        netexport::NamedNetwork& network) {
  network.scores = in_network_layout(ranking, network);
  network.columns.push_back({"knockout", in_network_layout(found.evidence, network)});
  network.signs = signs_in_network_layout(found, network);
}

// A ranking's scores in the network's layout, each also the column `name`.
void rank_by_column(const char* name, const evidence::PairScores& ranking, netexport::NamedNetwork& network) {
  network.scores = in_network_layout(ranking, network);
  network.columns.push_back({name, network.scores});
}

// The fit's ranked values put on the scale of `scale` (the evidence's ranked
// values): each takes the value of `scale` at its place, a block of ties the
// mean over the places it spans.
std::vector<double> on_scale_by_rank(const std::vector<double>& fitted, std::vector<double> scale) {
  std::sort(scale.begin(), scale.end());
  std::vector<std::size_t> order(fitted.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&fitted](std::size_t a, std::size_t b) { return fitted[a] < fitted[b]; });
  std::vector<double> out(fitted.size());
  for (std::size_t begin = 0; begin < order.size();) {
    std::size_t end = begin + 1;
    while (end < order.size() && fitted[order[end]] == fitted[order[begin]]) ++end;
    double sum = 0;
    for (std::size_t k = begin; k < end; ++k) sum += scale[k];
    const double mean = sum / static_cast<double>(end - begin);
    for (std::size_t k = begin; k < end; ++k) out[order[k]] = mean;
    begin = end;
  }
  return out;
}

}  // namespace

evidence::PairScores evidence_beside_fit(const evidence::PairScores& evidence, const evidence::PairScores& fit) {
  if (!evidence.same_pairs(fit)) throw std::invalid_argument("the evidence and the fit score the same pairs");
  const std::vector<double> judged = evidence.ranked_values();
  const std::vector<double> fitted = on_scale_by_rank(fit.ranked_values(), judged);
  evidence::PairScores out(evidence.regulators, evidence.targets);
  std::size_t place = 0;
  for (std::size_t r = 0; r < out.regulators.size(); ++r) {
    for (std::size_t t = 0; t < out.targets.size(); ++t) {
      if (out.is_self(r, t)) continue;
      out.at(r, t) = judged[place] + kFitShareBesideEvidence * fitted[place];
      ++place;
    }
  }
  return out;
}

netexport::NamedNetwork departure_ensemble_network(const model::StudyData& study, const model::FitResult& fit,
                                                   const evidence::PairScores& ensemble) {
  netexport::NamedNetwork network = fit_network(study, fit);
  rank_by_column("ensemble", ensemble, network);
  if (!has_perturbations(study)) return network;
  const evidence::PerturbationEvidence found = evidence::perturbation_evidence(study);
  if (!found.evidence.empty()) show_with_evidence(found, evidence_beside_fit(found.evidence, ensemble), network);
  return network;
}

bool has_perturbations(const model::StudyData& study) {
  const model::Perturbations& perturbations = study.perturbations;
  return !perturbations.knockouts.genes.empty() || !perturbations.knockdowns.genes.empty();
}

void add_perturbation_evidence(const model::StudyData& study, const evidence::PairScores& fit_source,
                               netexport::NamedNetwork& network) {
  if (!has_perturbations(study)) return;
  const evidence::PerturbationEvidence found = evidence::perturbation_evidence(study);
  if (found.evidence.empty()) return;
  show_with_evidence(found, combined_with_fit(found, fit_source), network);
}

void rank_by_course_ensemble(const model::StudyData& study, const evidence::PairScores& ensemble,
                             netexport::NamedNetwork& network) {
  rank_by_column("ensemble", ensemble, network);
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
