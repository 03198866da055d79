/*
 * Builds the edge list in two steps: the ranked rows are collected into a table, and the table is
 * then written as tab-separated text. The further columns' values lie in one flat array, edge
 * after edge, so the edges and that array must keep the same order and the column count must match
 * the names.
 */
#include "netexport/edge_list.hpp"

namespace netexport {

std::string table_field(const std::string& name) {
  std::string field = name;
  for (char& c : field) {
    // Replaces byte for byte, so a carriage return and line feed pair becomes two blanks.
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return field;
}

EdgeTable edge_table(const NamedNetwork& network, double threshold, std::size_t limit) {
  EdgeTable table;
  table.gene_names = network.gene_names;
  table.tf_names = network.tf_names;
  table.precision = network.precision;
  table.scores = network.has_scores();
  for (const PairColumn& column : network.columns) table.column_names.push_back(column.name);
  table.edges = ranked_edges(network, threshold, limit, &table.listed);
  table.column_values.reserve(table.edges.size() * network.columns.size());
  for (const Edge& edge : table.edges) {
    // The source values are stored gene by gene: with 3 TFs, gene 2 and TF 1 are at 2 * 3 + 1 = 7.
    for (const PairColumn& column : network.columns)
      table.column_values.push_back(column.values[edge.gene * network.tf_count() + edge.tf]);
  }
  return table;
}

std::string edge_list_text(const EdgeTable& table) {
  std::string text = "regulator\ttarget\tstrength\tsign";
  if (table.scores) text += "\tscore";
  for (const std::string& name : table.column_names) text += '\t' + table_field(name);
  text += '\n';
  const std::size_t columns = table.column_names.size();
  for (std::size_t row = 0; row < table.edges.size(); ++row) {
    const Edge& edge = table.edges[row];
    // A non-zero strength settles the sign; the edge's own sign counts only for rows listed
    // without a strength.
    const int known = edge.strength > 0 ? 1 : edge.strength < 0 ? -1 : edge.sign;
    const char* sign = known > 0 ? "+1" : known < 0 ? "-1" : "0";
    text += table_field(table.tf_names[edge.tf]) + '\t' + table_field(table.gene_names[edge.gene]) + '\t' +
            strength_text(edge.strength, table.precision) + '\t' + sign;
    if (table.scores) text += '\t' + strength_text(edge.score, Precision::double_precision);
    for (std::size_t c = 0; c < columns; ++c)
      text += '\t' + strength_text(table.column_values[row * columns + c], Precision::double_precision);
    text += '\n';
  }
  return text;
}

std::string edge_list_text(const NamedNetwork& network, double threshold) {
  return edge_list_text(edge_table(network, threshold));
}

}  // namespace netexport
