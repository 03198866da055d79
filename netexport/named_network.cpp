#include "netexport/named_network.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace netexport {

std::vector<Edge> ranked_edges(const NamedNetwork& network, double threshold) {
  std::vector<Edge> edges;
  for (std::size_t i = 0; i < network.gene_count(); ++i) {
    for (std::size_t j = 0; j < network.tf_count(); ++j) {
      const double strength = network.strength(i, j);
      const bool evidence = network.has_knockout() && network.knockout_of(i, j) > 0;
      if (std::fabs(strength) > threshold || evidence)
        edges.push_back({j, i, strength, network.has_scores() ? network.score(i, j) : std::fabs(strength)});
    }
  }
  // Stable: edges of equal size stay in the gene-then-TF order above.
  std::stable_sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.score > b.score; });
  return edges;
}

std::string strength_text(double value, Precision precision) {
  char text[64];
  const auto single = static_cast<float>(value);
  const bool is_single = static_cast<double>(single) == value;
  const auto result = precision == Precision::single && is_single ? std::to_chars(text, text + sizeof text, single)
                                                                  : std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace netexport
