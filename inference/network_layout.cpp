/*
 * Gives every gene that can be an edge's source one column, and builds the names and the zeroed
 * network from that. The constructor fills two maps that undo each other, gene to column and
 * column to gene, and the other methods only read them. The study is held by reference, so it must
 * outlive the layout.
 */
#include "inference/network_layout.hpp"

namespace inference {

NetworkLayout::NetworkLayout(const model::StudyData& study, const std::vector<std::size_t>& sources)
    : study_(study), column_(study.levels.genes.size(), kNone) {
  auto add = [this](std::size_t gene) {
    // The first place met wins. Regulators {3, 5} and sources {5, 7, 3} give the columns 3, 5, 7.
    if (column_[gene] != kNone) return;
    column_[gene] = columns_.size();
    columns_.push_back(gene);
  };
  for (std::size_t regulator : study.regulators) add(regulator);
  for (std::size_t source : sources) add(source);
  width_ = columns_.size();
}

std::vector<std::string> NetworkLayout::gene_names() const {
  std::vector<std::string> names;
  for (std::size_t target : study_.targets) names.push_back(study_.levels.genes[target]);
  return names;
}

std::vector<std::string> NetworkLayout::tf_names() const {
  std::vector<std::string> names;
  for (std::size_t gene : columns_) names.push_back(study_.levels.genes[gene]);
  return names;
}

netexport::NamedNetwork NetworkLayout::empty_network() const {
  netexport::NamedNetwork network;
  network.tf_names = tf_names();
  network.gene_names = gene_names();
  network.strengths.assign(network.gene_names.size() * width_, 0.0);
  network.scores.assign(network.strengths.size(), 0.0);
  network.precision = netexport::Precision::double_precision;
  return network;
}

}  // namespace inference
