#include "inference/network_layout.hpp"

namespace inference {

NetworkLayout::NetworkLayout(const model::StudyData& study, const std::vector<std::size_t>& sources)
    : study_(study), column_(study.levels.genes.size(), kNone) {
  auto add = [this](std::size_t gene) {
    if (column_[gene] != kNone) return;
    column_[gene] = columns_.size();
    columns_.push_back(gene);
  };
  for (std::size_t regulator : study.regulators) add(regulator);
  for (std::size_t source : sources) add(source);
  width_ = columns_.size();
}

netexport::NamedNetwork NetworkLayout::empty_network() const {
  const std::vector<std::string>& genes = study_.levels.genes;
  netexport::NamedNetwork network;
  for (std::size_t gene : columns_) network.tf_names.push_back(genes[gene]);
  for (std::size_t target : study_.targets) network.gene_names.push_back(genes[target]);
  network.strengths.assign(network.gene_names.size() * width_, 0.0);
  network.scores.assign(network.strengths.size(), 0.0);
  network.precision = netexport::Precision::double_precision;
  return network;
}

}  // namespace inference
