// The edge list: the network as a tab-separated table with a header line,
//   regulator<TAB>target<TAB>strength<TAB>sign
// then one row per edge (see named_network.hpp: |strength| above the
// threshold, ranked by |strength| largest first, ties in gene-then-TF order).
// regulator is the TF's name, target the gene's; strength is the shortest
// decimal that reads back to the computed value (strength_text); sign is +1
// for activation and -1 for repression. A network with scores has a fifth
// column, score, the shortest double text of the pair's score (the ranking
// key); one with further pair columns (NamedNetwork::columns: a knockout's
// evidence, a path fit's entry_ratio and stability) one column each after
// it, under the column's name, and rows for pairs listed for those values
// alone, with strength 0 and sign 0. Lines end with a line feed.
//
// Names are written as they are, except that a tab, carriage return or line
// feed inside a name becomes a blank, so that every row keeps its
// fields. Nothing is quoted.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "netexport/named_network.hpp"

namespace netexport {

// The rows of an edge list, chosen and ranked before they are written: the
// first rows of a network's ranked edges, or those a front end ranks from
// its own sparse results without a network of every pair.
struct EdgeTable {
  std::vector<std::string> gene_names;
  std::vector<std::string> tf_names;
  Precision precision = Precision::double_precision;
  bool scores = false;                    // a score column
  std::vector<std::string> column_names;  // the further columns, in their order
  std::vector<Edge> edges;                // ranked
  std::vector<double> column_values;      // edge by edge, a value of each further column
  std::size_t listed = 0;                 // the rows of the whole list; `edges` holds its first ones
};

// The first `limit` rows of the network's edge list.
EdgeTable edge_table(const NamedNetwork& network, double threshold, std::size_t limit = common::kEveryItem);

std::string edge_list_text(const EdgeTable& table);
std::string edge_list_text(const NamedNetwork& network, double threshold);

// A name as a field of a tab-separated table: tabs and line breaks become
// blanks.
std::string table_field(const std::string& name);

}  // namespace netexport
