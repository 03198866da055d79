/*
 * Lays a fitted study out as a dense table, one row per target and one column per regulator,
 * flattened row by row so that a pair sits at row * width + column. fit_network fixes the columns
 * and fills strengths and scores. add_perturbation_evidence then works on that same network: it
 * relies on the column order already set, replaces the scores and adds the knockout table.
 */
#include "tablerun/fit_network.hpp"

#include <limits>
#include <string>
#include <vector>

#include "evidence/fit_scores.hpp"
#include "evidence/perturbation_evidence.hpp"

namespace tablerun {

netexport::NamedNetwork fit_network(const model::StudyData& study, const model::FitResult& fit) {
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  const std::vector<std::string>& genes = study.levels.genes;
  // Maps a gene's index in the study to its network column; kNone marks a gene that has no column
  // yet.
  std::vector<std::size_t> column(genes.size(), kNone);
  netexport::NamedNetwork network;
  for (std::size_t regulator : study.regulators) {
    column[regulator] = network.tf_names.size();
    network.tf_names.push_back(genes[regulator]);
  }
  for (const model::GeneFit& gene : fit.genes) {
    for (const model::Strength& strength : gene.strengths) {
      // Self-edge regulators outside the study's list get their columns here, in the order the fit
      // first meets them. The test keeps a regulator met again from getting a second column.
      if (column[strength.regulator] != kNone) continue;
      column[strength.regulator] = network.tf_names.size();
      network.tf_names.push_back(genes[strength.regulator]);
    }
  }
  for (std::size_t target : study.targets) network.gene_names.push_back(genes[target]);
  // The width is final only after both loops above; taken earlier, it would leave out the added
  // columns and shift each later row.
  const std::size_t width = network.tf_names.size();
  network.strengths.assign(network.gene_names.size() * width, 0.0);
  network.scores.assign(network.strengths.size(), 0.0);
  for (std::size_t row = 0; row < fit.genes.size(); ++row) {
    for (const model::Strength& strength : fit.genes[row].strengths) {
      // Rows of the fit are matched to study.targets by position, so both must be in the same
      // order. With a width of 3, row 2 and column 1 give slot 7.
      const std::size_t at = row * width + column[strength.regulator];
      network.strengths[at] = strength.strength;
      network.scores[at] = strength.scaled_size;
    }
  }
  network.precision = netexport::Precision::double_precision;
  return network;
}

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
      // r serves directly as the column, which holds because the study's regulators were given the
      // first columns; added columns come after them and are not reached.
      laid[t * width + r] = scores.at(r, t);
    }
  }
  return laid;
}

}  // namespace

void add_perturbation_evidence(const model::StudyData& study, const model::FitResult& fit,
                               netexport::NamedNetwork& network) {
  const model::Perturbations& perturbations = study.perturbations;
  if (perturbations.knockouts.genes.empty() && perturbations.knockdowns.genes.empty()) return;
  const evidence::PerturbationEvidence found = evidence::perturbation_evidence(study);
  if (found.evidence.empty()) return;
  const evidence::PairScores ranking = evidence::ranking_score(found, {evidence::fit_scores(fit, study)});
  // Strengths keep the fit's values while the scores are replaced whole, so a self pair ends with
  // a score of 0 whatever the fit gave it.
  network.scores = in_network_layout(ranking, network);
  network.knockout = in_network_layout(found.evidence, network);
}

}  // namespace tablerun
