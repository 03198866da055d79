#include "netexport/edge_list.hpp"

namespace netexport {

namespace {

std::string table_field(const std::string& name) {
  std::string field = name;
  for (char& c : field) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return field;
}

}  // namespace

std::string edge_list_text(const NamedNetwork& network, double threshold) {
  std::string text = "regulator\ttarget\tstrength\tsign\n";
  for (const Edge& edge : ranked_edges(network, threshold)) {
    text += table_field(network.tf_names[edge.tf]) + '\t' + table_field(network.gene_names[edge.gene]) + '\t' +
            strength_text(edge.strength, network.precision) + '\t' + (edge.strength > 0 ? "+1" : "-1") + '\n';
  }
  return text;
}

}  // namespace netexport
