#include "tablerun/fit_network.hpp"

#include <limits>
#include <vector>

namespace tablerun {

netexport::NamedNetwork fit_network(const model::StudyData& study, const model::FitResult& fit) {
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  const std::vector<std::string>& genes = study.levels.genes;
  std::vector<std::size_t> column(genes.size(), kNone);
  netexport::NamedNetwork network;
  for (std::size_t regulator : study.regulators) {
    column[regulator] = network.tf_names.size();
    network.tf_names.push_back(genes[regulator]);
  }
  for (const model::GeneFit& gene : fit.genes) {
    for (const model::Strength& strength : gene.strengths) {
      if (column[strength.regulator] != kNone) continue;
      column[strength.regulator] = network.tf_names.size();
      network.tf_names.push_back(genes[strength.regulator]);
    }
  }
  for (std::size_t target : study.targets) network.gene_names.push_back(genes[target]);
  const std::size_t width = network.tf_names.size();
  network.strengths.assign(network.gene_names.size() * width, 0.0);
  network.scores.assign(network.strengths.size(), 0.0);
  for (std::size_t row = 0; row < fit.genes.size(); ++row) {
    for (const model::Strength& strength : fit.genes[row].strengths) {
      const std::size_t at = row * width + column[strength.regulator];
      network.strengths[at] = strength.strength;
      network.scores[at] = strength.scaled_size;
    }
  }
  network.precision = netexport::Precision::double_precision;
  return network;
}

}  // namespace tablerun
