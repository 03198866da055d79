/*
 * Builds the DOT text in one string, nodes first and then the ranked edges. Node IDs come from
 * positions in the name lists, and the edge lines rebuild the same IDs from Edge::tf and
 * Edge::gene, so the prefixes given to add_nodes and those in the edge loop must agree. The
 * strongest edge is found before any edge is written, because each pen width is relative to it.
 */
#include "netexport/dot_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace netexport {

namespace {

constexpr double kThinnestPen = 1.0;
constexpr double kThickestPen = 5.0;

// Linear in |strength|: with `strongest` 4, a strength of -2 gives 1 + 4 * 2 / 4, written "3.00".
// `strongest` must be above 0, as it is for edges past a non-negative threshold.
std::string pen_width(double strength, double strongest) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f",
                kThinnestPen + (kThickestPen - kThinnestPen) * std::fabs(strength) / strongest);
  return text;
}

void add_nodes(std::string& text, const char* group, const char* style, const char* id_prefix,
               const std::vector<std::string>& names) {
  // `group` and `style` go in unescaped, so they must be valid DOT already; only the names pass
  // through dot_quoted.
  text += std::string("  subgraph ") + group + " {\n    rank=same;\n    node [" + style + "];\n";
  for (std::size_t n = 0; n < names.size(); ++n) {
    text += "    " + std::string(id_prefix) + std::to_string(n) + " [label=" + dot_quoted(names[n]) + "];\n";
  }
  text += "  }\n";
}

}  // namespace

std::string dot_quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

std::string dot_drawing_text(const NamedNetwork& network, double threshold) {
  // Pairs listed for their further columns alone (evidence, a path's entry)
  // are not edges: no strength above the threshold, no sign.
  std::vector<Edge> edges = ranked_edges(network, threshold);
  // The negated comparison also drops a NaN strength, which a plain <= test would keep.
  std::erase_if(edges, [threshold](const Edge& edge) { return !(std::fabs(edge.strength) > threshold); });
  std::string text =
      "// TF -> gene; red normal arrow: activation, blue tee arrow: repression;\n"
      "// pen width 1 to 5 in proportion to |strength|.\n"
      "digraph \"regulatory network\" {\n"
      "  rankdir=LR;\n"
      "  ranksep=1.5;\n"
      "  node [fontname=\"Helvetica\"];\n";
  add_nodes(text, "tfs", "shape=box, style=filled, fillcolor=\"#f1e3c6\"", "tf", network.tf_names);
  add_nodes(text, "genes", "shape=ellipse", "gene", network.gene_names);
  // Ranked by |strength| the strongest edge comes first, but not ranked by
  // score.
  double strongest = edges.empty() ? 1.0 : 0.0;
  for (const Edge& edge : edges) strongest = std::max(strongest, std::fabs(edge.strength));
  for (const Edge& edge : edges) {
    // With a threshold of 0 or more no zero strength is left here, so whatever is not positive is
    // a repression.
    text += "  tf" + std::to_string(edge.tf) + " -> gene" + std::to_string(edge.gene) +
            (edge.strength > 0 ? " [color=red, arrowhead=normal" : " [color=blue, arrowhead=tee") +
            ", penwidth=" + pen_width(edge.strength, strongest) + "];\n";
  }
  return text + "}\n";
}

}  // namespace netexport
