/*
 * Writes the pairs of a path fit into a network's flat arrays, at positions given by a layout
 * built from the study and the pairs' regulators, then adds perturbation evidence where the study
 * has it. One ranking key, chosen at the start, serves both steps.
 */
#include "inference/path_network.hpp"

#include "evidence/fit_scores.hpp"
#include "inference/network_layout.hpp"
#include "inference/perturbation_ranking.hpp"

namespace inference {

netexport::NamedNetwork path_network(const model::StudyData& study, const std::vector<model::GenePath>& genes,
                                     PathRanking ranking) {
  std::vector<std::size_t> sources;
  for (const model::GenePath& gene : genes)
    for (const model::PathPair& pair : gene.pairs) sources.push_back(pair.regulator);
  const NetworkLayout layout(study, sources);
  netexport::NamedNetwork network = layout.empty_network();
  const bool stability = ranking == PathRanking::stability;
  // A pointer to member fixes the field once, so the loop and path_scores below rank by the same
  // value.
  double model::PathPair::*const key = stability ? &model::PathPair::stability : &model::PathPair::entry_ratio;
  network.tie_scores.assign(network.strengths.size(), 0.0);
  network.columns.push_back({"entry_ratio", std::vector<double>(network.strengths.size(), 0.0)});
  // This column exists under stability alone, so the write to index 1 below needs the same
  // condition; entry_ratio must stay at index 0.
  if (stability) network.columns.push_back({"stability", std::vector<double>(network.strengths.size(), 0.0)});
  for (std::size_t row = 0; row < genes.size(); ++row) {
    for (const model::PathPair& pair : genes[row].pairs) {
      const std::size_t at = layout.at(row, pair.regulator);
      network.strengths[at] = pair.strength;
      network.scores[at] = pair.*key;
      network.tie_scores[at] = pair.scaled_size;
      network.columns[0].values[at] = pair.entry_ratio;
      if (stability) network.columns[1].values[at] = pair.stability;
    }
  }
  if (has_perturbations(study)) {
    // Comes after the loop because it works on the filled network.
    add_perturbation_evidence(study, evidence::path_scores(genes, study, key), network);
  }
  return network;
}

}  // namespace inference
