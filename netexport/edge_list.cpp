#include "netexport/edge_list.hpp"

namespace netexport {

std::string table_field(const std::string& name) {
  std::string field = name;
  for (char& c : field) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return field;
}

std::string edge_list_text(const NamedNetwork& network, double threshold) {
  const bool scores = network.has_scores();
  std::string text = "regulator\ttarget\tstrength\tsign";
  if (scores) text += "\tscore";
  for (const PairColumn& column : network.columns) text += '\t' + table_field(column.name);
  text += '\n';
  for (const Edge& edge : ranked_edges(network, threshold)) {
    const int known = network.sign(edge.gene, edge.tf);
    const char* sign = known > 0 ? "+1" : known < 0 ? "-1" : "0";
    text += table_field(network.tf_names[edge.tf]) + '\t' + table_field(network.gene_names[edge.gene]) + '\t' +
            strength_text(edge.strength, network.precision) + '\t' + sign;
    if (scores) text += '\t' + strength_text(edge.score, Precision::double_precision);
    for (const PairColumn& column : network.columns) {
      text +=
          '\t' + strength_text(column.values[edge.gene * network.tf_count() + edge.tf], Precision::double_precision);
    }
    text += '\n';
  }
  return text;
}

}  // namespace netexport
