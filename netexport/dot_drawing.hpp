// The drawing: the network as a Graphviz DOT digraph, TFs on one side and
// genes on the other, an arrow from TF to gene for every edge (see
// named_network.hpp: |strength| above the threshold).
//
// Every TF and every gene is a node, also one without edges, so that the
// picture shows which genes were left unexplained. Node IDs are tf<j> and
// gene<i> (0-based), never the names: a TF and a gene, or two genes, may
// share a name. Names are labels, quoted as DOT requires (a double quote and
// a backslash are escaped with a backslash; every other byte, UTF-8
// included, is written as it is).
//
// Activation: a red arrow with a normal head; repression: a blue arrow with a
// tee head. The pen width runs from 1 (no strength) to 5 (the strongest edge
// drawn), in proportion to |strength|. Edges are written in the ranked order
// of the edge list. Lines end with a line feed.
#pragma once

#include <string>

#include "netexport/named_network.hpp"

namespace netexport {

std::string dot_drawing_text(const NamedNetwork& network, double threshold);

// `text` as a DOT double-quoted string, quotes included.
std::string dot_quoted(const std::string& text);

}  // namespace netexport
