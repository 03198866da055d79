// The network matrix: every strength of the network as one tab-separated
// table, the TFs across and the genes down,
//   target<TAB>TF 1<TAB>TF 2 ...
//   gene 1<TAB>strength<TAB>strength ...
// one row per gene in the network's order, each strength as the shortest
// decimal that reads back to it (strength_text), 0 for a pair that is not an
// edge (|strength| not above the threshold, as in the edge list). Names are
// written as the edge list writes them (a tab or line break becomes a
// blank); lines end with a line feed.
#pragma once

#include <string>

#include "netexport/named_network.hpp"

namespace netexport {

std::string network_matrix_text(const NamedNetwork& network, double threshold);

}  // namespace netexport
