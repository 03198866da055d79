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

#include <string>

#include "netexport/named_network.hpp"

namespace netexport {

std::string edge_list_text(const NamedNetwork& network, double threshold);

// A name as a field of a tab-separated table: tabs and line breaks become
// blanks.
std::string table_field(const std::string& name);

}  // namespace netexport
