/*
 * Turns a network into the text of a Graphviz drawing. The ranked edges are filtered and cut
 * first, the nodes are then gathered from the edges that remain, and the counts of both choose the
 * layout. Nodes and edges are written last, with node IDs built by the same helper so that an edge
 * line always refers to a declared node. The edges must stay in ranked order throughout: the pen
 * scale takes its range from the first and last one, and the node order follows from it.
 */
#include "netexport/dot_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace netexport {

namespace {

constexpr double kThinnestPen = 1.0;
constexpr double kThickestPen = 5.0;

// Up to this many nodes the layered layout keeps dense loops apart best.
constexpr std::size_t kMostNodesLayered = 20;
// Up to this many edges routing them round the nodes takes seconds.
constexpr std::size_t kMostEdgesRouted = 150;

// The graph attributes of the layout for a drawing of `nodes` and `edges`.
const char* layout_attributes(std::size_t nodes, std::size_t edges) {
  // The node count decides before the edge count is looked at: 20 nodes with 300 edges are still
  // layered, while 21 nodes with 300 edges go to sfdp.
  if (nodes <= kMostNodesLayered) return "  layout=dot;\n";
  if (edges <= kMostEdgesRouted)
    return "  layout=neato;\n  model=subset;\n  overlap=prism;\n  sep=\"+10\";\n  splines=true;\n";
  return "  layout=sfdp;\n  overlap=prism;\n  sep=\"+10\";\n  splines=curved;\n";
}

// The pen widths of the drawn edges: the edge ranked first is the thickest,
// the others in proportion to their key above `floor`.
class PenScale {
 public:
  explicit PenScale(const std::vector<Edge>& edges) {
    if (edges.empty()) return;
    highest_ = edges.front().score;
    // Needs edges sorted by falling key. Keys 10 to 4 give a floor of 0, so the last edge is drawn
    // at 1 + 4 * 0.4 = 2.60; keys 3 to -1 give a floor of -1, so the last edge gets 1.00.
    floor_ = std::min(0.0, edges.back().score);
  }
  std::string width(const Edge& edge) const {
    // Without a range, as with a single edge of key 0, the division would be 0 / 0; such edges get
    // the thickest pen instead.
    const double share = highest_ > floor_ ? (edge.score - floor_) / (highest_ - floor_) : 1.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", kThinnestPen + (kThickestPen - kThinnestPen) * share);
    return text;
  }

 private:
  double highest_ = 0;
  double floor_ = 0;
};

std::string node_id(const char* prefix, std::size_t index) {
  std::string id = prefix;
  id += std::to_string(index);
  return id;
}

// The node of each gene and TF: a TF is the first gene of its name, else a
// node of its own.
class Nodes {
 public:
  explicit Nodes(const NamedNetwork& network) : network_(network), gene_of_tf_(network.tf_count()) {
    std::map<std::string, std::size_t> first_gene;
    // Runs from the last gene to the first, so that the lowest index is the one left for a
    // repeated name: genes a, b, a map a to 0.
    for (std::size_t i = network.gene_count(); i-- > 0;) first_gene[network.gene_names[i]] = i;
    for (std::size_t j = 0; j < network.tf_count(); ++j) {
      const auto gene = first_gene.find(network.tf_names[j]);
      if (gene != first_gene.end()) gene_of_tf_[j] = gene->second;
    }
  }
  std::string regulator(std::size_t tf) const {
    // Tests whether a gene was found, not its index, so a TF matched to gene 0 becomes g0. The two
    // prefixes keep unmatched TFs apart from genes with the same number.
    return gene_of_tf_[tf] ? node_id("g", *gene_of_tf_[tf]) : node_id("tf", tf);
  }
  std::string target(std::size_t gene) const { return node_id("g", gene); }
  const std::string& regulator_name(std::size_t tf) const { return network_.tf_names[tf]; }
  const std::string& target_name(std::size_t gene) const { return network_.gene_names[gene]; }

 private:
  // A reference, not a copy: the network must outlive this object.
  const NamedNetwork& network_;
  std::vector<std::optional<std::size_t>> gene_of_tf_;
};

struct Node {
  std::string id;
  std::string name;
  bool regulates = false;
};

// The nodes of the drawn edges, in the order the edges first name them.
std::vector<Node> drawn_nodes(const Nodes& nodes, const std::vector<Edge>& edges) {
  std::vector<Node> drawn;
  std::map<std::string, std::size_t> place;
  const auto add = [&](std::string id, const std::string& name, bool regulates) {
    // Offers the position the node would take; for an ID already present the map keeps the old
    // position, and nothing is appended.
    const auto [at, added] = place.emplace(id, drawn.size());
    if (added) drawn.push_back({std::move(id), name, false});
    // Accumulates over the edges, so a node first met as a target still becomes a box when a later
    // edge starts from it.
    drawn[at->second].regulates |= regulates;
  };
  for (const Edge& edge : edges) {
    add(nodes.regulator(edge.tf), nodes.regulator_name(edge.tf), true);
    add(nodes.target(edge.gene), nodes.target_name(edge.gene), false);
  }
  return drawn;
}

std::string tooltip(const NamedNetwork& network, const Edge& edge) {
  std::string text = network.tf_names[edge.tf] + " -> " + network.gene_names[edge.gene] + ": strength " +
                     strength_text(edge.strength, network.precision);
  if (network.has_scores()) text += ", score " + strength_text(edge.score, Precision::double_precision);
  return dot_quoted(text);
}

}  // namespace

std::string dot_quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    // Escaping the backslash too keeps a name that ends in one from swallowing the closing quote.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

std::vector<Edge> drawn_edges(const NamedNetwork& network, double threshold, const DrawingChoice& choice) {
  std::vector<Edge> edges = ranked_edges(network, threshold);
  std::erase_if(edges, [&](const Edge& edge) {
    // Written as negated comparisons so that a NaN strength, or a NaN key when a minimum is given,
    // is dropped as well.
    return !(std::fabs(edge.strength) > threshold) || (choice.min_score && !(edge.score >= *choice.min_score));
  });
  // The cut comes after the filter, so the limit counts edges that are really drawn, and the
  // resize keeps the highest ranked.
  if (choice.top > 0 && edges.size() > choice.top) edges.resize(choice.top);
  return edges;
}

std::string dot_drawing_text(const NamedNetwork& network, double threshold, const DrawingChoice& choice) {
  const std::vector<Edge> edges = drawn_edges(network, threshold, choice);
  const Nodes nodes(network);
  const std::vector<Node> drawn = drawn_nodes(nodes, edges);
  const char* key = network.has_scores() ? "score" : "|strength|";
  std::string text = std::string("// regulator -> target, the strongest edges by ") + key +
                     " (pen width 1 to 5 in proportion);\n"
                     "// red normal arrow: activation, blue tee arrow: repression.\n"
                     "digraph \"regulatory network\" {\n" +
                     layout_attributes(drawn.size(), edges.size()) +
                     "  outputorder=edgesfirst;\n"
                     "  node [fontname=\"Helvetica\", shape=ellipse, style=filled, fillcolor=white];\n";
  for (const Node& node : drawn) {
    text += "  " + node.id + " [label=" + dot_quoted(node.name) +
            (node.regulates ? ", shape=box, fillcolor=\"#f1e3c6\"" : "") + "];\n";
  }
  const PenScale pens(edges);
  for (const Edge& edge : edges) {
    // With a threshold of 0 or more no zero strength gets this far, so the second branch means a
    // negative strength.
    text += "  " + nodes.regulator(edge.tf) + " -> " + nodes.target(edge.gene) +
            (edge.strength > 0 ? " [color=red, arrowhead=normal" : " [color=blue, arrowhead=tee") +
            ", penwidth=" + pens.width(edge) + ", tooltip=" + tooltip(network, edge) + "];\n";
  }
  return text + "}\n";
}

}  // namespace netexport
