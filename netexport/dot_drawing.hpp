// The drawing: the strongest edges of the network as a Graphviz DOT digraph,
// one node per gene, an arrow from regulator to target for every edge drawn.
//
// The edges drawn are the first ones of the edge list (named_network.hpp:
// |strength| above the threshold, ranked by score where the network has
// scores, else by |strength|), leaving out pairs listed only for their
// further columns (no strength above the threshold, no sign): of those at
// most `top` (0: all), and only those whose ranking key (Edge::score) is at
// least `min_score` when it is given. Only the genes of drawn edges are
// nodes.
//
// A TF is the gene of the same name, so that a feedback loop (a regulates b,
// b regulates a) is one pair of nodes with an arrow each way; a TF that no
// gene is named after is a node of its own. Node IDs are g<i> for gene i and
// tf<j> for such a TF (0-based), never the names, as two genes may share a
// name. Names are labels, quoted as DOT requires (a double quote and a
// backslash are escaped with a backslash; every other byte, UTF-8 included,
// is written as it is). A node that regulates a drawn edge is a filled box,
// any other an ellipse; nodes come in the order the ranked edges first name
// them.
//
// Activation: a red arrow with a normal head; repression: a blue arrow with a
// tee head. The pen width runs from 1 to 5 (the edge ranked first) in
// proportion to the ranking key above the lower of 0 and the last edge's
// key. Each edge's tooltip (shown by SVG viewers) gives its strength and,
// with scores, its score. Edges are written in their ranked order.
//
// The layout engine is set in the drawing (its `layout` attribute), so that
// `dot -Tsvg FILE` lays it out as the programs do: Graphviz's layered `dot`
// for a few nodes, where it keeps the most edges apart; the force-directed
// `neato` with edges routed round the nodes for up to a picture's worth of
// edges; `sfdp` with curved edges beyond that, where routing would take
// minutes. Lines end with a line feed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "netexport/named_network.hpp"

namespace netexport {

// The edges a picture holds when no --top is given: as many as read at once.
inline constexpr std::size_t kDefaultTopEdges = 100;

struct DrawingChoice {
  std::size_t top = kDefaultTopEdges;  // the most edges drawn; 0: every edge
  std::optional<double> min_score;     // only edges whose ranking key is at least this
};

// The edges the drawing holds, in their ranked order.
std::vector<Edge> drawn_edges(const NamedNetwork& network, double threshold, const DrawingChoice& choice);

std::string dot_drawing_text(const NamedNetwork& network, double threshold, const DrawingChoice& choice = {});

// `text` as a DOT double-quoted string, quotes included.
std::string dot_quoted(const std::string& text);

}  // namespace netexport
