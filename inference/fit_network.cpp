#include "inference/fit_network.hpp"

#include <vector>

#include "inference/network_layout.hpp"

namespace inference {

netexport::NamedNetwork fit_network(const model::StudyData& study, const model::FitResult& fit) {
  std::vector<std::size_t> sources;
  for (const model::GeneFit& gene : fit.genes)
    for (const model::Strength& strength : gene.strengths) sources.push_back(strength.regulator);
  const NetworkLayout layout(study, sources);
  netexport::NamedNetwork network = layout.empty_network();
  for (std::size_t row = 0; row < fit.genes.size(); ++row) {
    for (const model::Strength& strength : fit.genes[row].strengths) {
      const std::size_t at = layout.at(row, strength.regulator);
      network.strengths[at] = strength.strength;
      network.scores[at] = strength.scaled_size;
    }
  }
  return network;
}

}  // namespace inference
