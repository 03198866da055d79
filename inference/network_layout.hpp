// The layout of the network the table path writes, for a fit and a path fit
// alike: the targets down (the study's order), the study's regulators across
// in its order, then a column for every other gene that is an edge's source
// (a self edge of --self-edges), in the order first met.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "model/study_data.hpp"
#include "netexport/named_network.hpp"

namespace inference {

class NetworkLayout {
 public:
  // `sources`: the genes that are an edge's source, in the order met.
  NetworkLayout(const model::StudyData& study, const std::vector<std::size_t>& sources);

  // The network's names, its strengths and scores all 0.
  netexport::NamedNetwork empty_network() const;
  // The names down (the targets') and across (the columns').
  std::vector<std::string> gene_names() const;
  std::vector<std::string> tf_names() const;
  std::size_t width() const { return width_; }
  // The column of a regulator gene.
  std::size_t column(std::size_t regulator) const { return column_[regulator]; }
  // The place of the pair (regulator gene, target row) in the network's
  // gene-by-gene values.
  std::size_t at(std::size_t row, std::size_t regulator) const { return row * width_ + column_[regulator]; }

 private:
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  const model::StudyData& study_;
  std::vector<std::size_t> column_;   // per gene: its column, or kNone
  std::vector<std::size_t> columns_;  // per column: its gene
  std::size_t width_ = 0;
};

}  // namespace inference
