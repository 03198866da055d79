// The drawing: exact text of a small network, quoting of names, the edges a
// --top and a least score leave, a feedback loop on one pair of nodes, the
// layout by size, and Graphviz's own dot reading drawings with awkward names.
#include "netexport/dot_drawing.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace {

using netexport::DrawingChoice;
using netexport::NamedNetwork;
using testing_support::count_occurrences;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::TempDir;
using testing_support::write_file;

// The SVG that Graphviz's dot makes of `drawing`; fails the test when dot
// complains or fails.
std::string graphviz_svg(const std::string& drawing) {
  TempDir dir;
  write_file(dir / "net.dot", drawing);
  const auto run = run_program("/usr/bin/dot", {"-Tsvg", "-o", "net.svg", "net.dot"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  return run.status == 0 ? read_file(dir / "net.svg") : "";
}

TEST(DotDrawing, SmallNetworkByteForByte) {
  // Two genes, two TFs named like neither; the strongest edge gets pen
  // width 5, the others their share of it; the zero pair is no edge.
  const NamedNetwork net{{"g0", "g1"}, {"a", "b"}, {2, -0.5, 0, 1}};
  EXPECT_EQ(netexport::dot_drawing_text(net, 0),
            "// regulator -> target, the strongest edges by |strength| (pen width 1 to 5 in proportion);\n"
            "// red normal arrow: activation, blue tee arrow: repression.\n"
            "digraph \"regulatory network\" {\n"
            "  layout=dot;\n"
            "  outputorder=edgesfirst;\n"
            "  node [fontname=\"Helvetica\", shape=ellipse, style=filled, fillcolor=white];\n"
            "  tf0 [label=\"a\", shape=box, fillcolor=\"#f1e3c6\"];\n"
            "  g0 [label=\"g0\"];\n"
            "  tf1 [label=\"b\", shape=box, fillcolor=\"#f1e3c6\"];\n"
            "  g1 [label=\"g1\"];\n"
            "  tf0 -> g0 [color=red, arrowhead=normal, penwidth=5.00, tooltip=\"a -> g0: strength 2\"];\n"
            "  tf1 -> g1 [color=red, arrowhead=normal, penwidth=3.00, tooltip=\"b -> g1: strength 1\"];\n"
            "  tf1 -> g0 [color=blue, arrowhead=tee, penwidth=2.00, tooltip=\"b -> g0: strength -0.5\"];\n"
            "}\n");
}

TEST(DotDrawing, QuotesEscapeQuotesAndBackslashesOnly) {
  // clang-format off
  const std::pair<const char*, const char*> cases[] = {
      {"", "\"\""},
      {"plain", "\"plain\""},
      {"two words", "\"two words\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash\\", "\"back\\\\slash\\\\\""},
      {"\\\"", "\"\\\\\\\"\""},
      {"gène -> 𝛼; {x}", "\"gène -> 𝛼; {x}\""},
  };
  // clang-format on
  for (const auto& [name, quoted] : cases) EXPECT_EQ(netexport::dot_quoted(name), quoted) << name;
}

// Scores rank the edges, not |strength|: the strongest pair ranks last.
// Gene by gene: g0 <- (a 0.1, b -0.2, c 0), g1 <- (a 0.3, b 0, c -3).
NamedNetwork scored_network() {
  NamedNetwork net{{"g0", "g1"}, {"a", "b", "c"}, {0.1, -0.2, 0, 0.3, 0, -3}};
  net.scores = {0.9, 0.8, 0.95, 0.7, 0, 0.1};  // c -> g0 has a score but no strength: never drawn
  return net;
}

TEST(DotDrawing, TopAndLeastScoreChooseTheFirstEdgesOfTheList) {
  const struct {
    const char* what;
    double threshold;
    DrawingChoice choice;
    std::vector<std::string> edges;  // in the order drawn
    std::size_t nodes;
    // clang-format off
  } cases[] = {
      {"every edge", 0, {0, {}}, {"tf0 -> g0", "tf1 -> g0", "tf0 -> g1", "tf2 -> g1"}, 5},
      {"more than there are", 0, {100, {}}, {"tf0 -> g0", "tf1 -> g0", "tf0 -> g1", "tf2 -> g1"}, 5},
      {"the first two", 0, {2, {}}, {"tf0 -> g0", "tf1 -> g0"}, 3},
      {"the first one", 0, {1, {}}, {"tf0 -> g0"}, 2},
      {"scores of at least 0.8", 0, {0, 0.8}, {"tf0 -> g0", "tf1 -> g0"}, 3},
      {"the bound is inclusive", 0, {0, 0.9}, {"tf0 -> g0"}, 2},
      {"top and bound, the tighter wins", 0, {1, 0.1}, {"tf0 -> g0"}, 2},
      {"above every score", 0, {0, 2}, {}, 0},
      {"the threshold first, then the top", 0.15, {2, {}}, {"tf1 -> g0", "tf0 -> g1"}, 4},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string drawing = netexport::dot_drawing_text(scored_network(), c.threshold, c.choice);
    std::vector<std::string> drawn;
    for (const netexport::Edge& edge : netexport::drawn_edges(scored_network(), c.threshold, c.choice)) {
      drawn.push_back((edge.tf == 0   ? "tf0"
                       : edge.tf == 1 ? "tf1"
                                      : "tf2") +
                      std::string(" -> g") + std::to_string(edge.gene));
    }
    EXPECT_EQ(drawn, c.edges);
    EXPECT_EQ(count_occurrences(drawing, "tooltip="), c.edges.size());
    EXPECT_EQ(count_occurrences(drawing, "[label="), c.nodes);
    for (const std::string& edge : c.edges) EXPECT_NE(drawing.find("  " + edge + " ["), std::string::npos) << edge;
  }
}

TEST(DotDrawing, PenWidthFollowsTheRankingKey) {
  const std::string drawing = netexport::dot_drawing_text(scored_network(), 0, {0, {}});
  // Keys 0.9, 0.8, 0.7, 0.1 over 0..0.9: 5, 1 + 4 * 8/9, 1 + 4 * 7/9, 1 + 4 * 1/9.
  for (const char* line :
       {"tf0 -> g0 [color=red, arrowhead=normal, penwidth=5.00", "tf1 -> g0 [color=blue, arrowhead=tee, penwidth=4.56",
        "tf0 -> g1 [color=red, arrowhead=normal, penwidth=4.11",
        "tf2 -> g1 [color=blue, arrowhead=tee, penwidth=1.44"}) {
    EXPECT_NE(drawing.find(line), std::string::npos) << line << "\n" << drawing;
  }
  EXPECT_NE(drawing.find("tooltip=\"c -> g1: strength -3, score 0.1\""), std::string::npos) << drawing;
}

// a activates b and b represses a: TF a is gene a, so the loop is one pair of
// nodes with an arrow each way, and Graphviz draws just that.
TEST(DotDrawing, AFeedbackLoopIsOnePairOfNodes) {
  // Gene by gene: a <- (b -1, a 0), b <- (b 0, a 2).
  const NamedNetwork loop{{"a", "b"}, {"b", "a"}, {-1, 0, 0, 2}};
  const std::string drawing = netexport::dot_drawing_text(loop, 0);
  EXPECT_NE(drawing.find("  g0 -> g1 [color=red"), std::string::npos) << drawing;
  EXPECT_NE(drawing.find("  g1 -> g0 [color=blue"), std::string::npos) << drawing;
  EXPECT_EQ(count_occurrences(drawing, "[label="), 2u) << drawing;
  const std::string svg = graphviz_svg(drawing);
  EXPECT_EQ(count_occurrences(svg, "class=\"node\""), 2u);
  EXPECT_EQ(count_occurrences(svg, "class=\"edge\""), 2u);
}

// A chain of `edges` edges over edges + 1 genes named by number, every gene
// also a TF.
NamedNetwork chain(std::size_t edges) {
  NamedNetwork net;
  for (std::size_t k = 0; k <= edges; ++k) net.gene_names.push_back(std::to_string(k));
  net.tf_names = net.gene_names;
  const std::size_t genes = net.gene_count();
  net.strengths.assign(genes * genes, 0.0);
  for (std::size_t k = 0; k < edges; ++k) net.strengths[(k + 1) * genes + k] = k % 2 ? -1.0 - k : 1.0 + k;
  return net;
}

// Each layout engine draws every node and edge the drawing holds.
TEST(DotDrawing, TheLayoutFollowsTheSizeAndGraphvizDrawsEachOne) {
  const struct {
    std::size_t edges;
    const char* layout;
  } cases[] = {{19, "layout=dot;"}, {20, "layout=neato;"}, {150, "layout=neato;"}, {151, "layout=sfdp;"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout + std::string(" at ") + std::to_string(c.edges) + " edges");
    const std::string drawing = netexport::dot_drawing_text(chain(c.edges), 0, {0, {}});
    EXPECT_NE(drawing.find(c.layout), std::string::npos);
    const std::string svg = graphviz_svg(drawing);
    EXPECT_EQ(count_occurrences(svg, "class=\"node\""), c.edges + 1);
    EXPECT_EQ(count_occurrences(svg, "class=\"edge\""), c.edges);
  }
}

// Names that break an unquoted or badly quoted drawing. TF "x" is the first
// gene "x"; the second gene "x" is a node of its own.
TEST(DotDrawing, GraphvizDrawsEveryNodeAndEdgeOfAwkwardNames) {
  const std::vector<std::string> genes = {"two words", "say \"hi\"", "back\\slash\\", "gène α", "->", "x", "x"};
  const std::vector<std::string> tfs = {"x", "edge [color=green]", "\\\"", "Ω;}"};
  NamedNetwork net{genes, tfs, {}};
  for (std::size_t i = 0; i < genes.size(); ++i) {
    for (std::size_t j = 0; j < tfs.size(); ++j)
      net.strengths.push_back((i + j) % 3 == 0 ? 0.0 : (i % 2 ? -1.0 : 0.5) * (j + 1));
  }
  std::size_t edges = 0;
  for (double s : net.strengths) edges += s != 0;

  const std::string drawing = netexport::dot_drawing_text(net, 0, {0, {}});
  const std::string svg = graphviz_svg(drawing);
  EXPECT_EQ(count_occurrences(svg, "class=\"edge\""), edges);
  // Every gene has an edge: seven genes and the three TFs no gene is named after.
  EXPECT_EQ(count_occurrences(svg, "class=\"node\""), genes.size() + tfs.size() - 1);
  // Each edge is one path in its colour.
  EXPECT_EQ(count_occurrences(svg, "<path fill=\"none\" stroke=\"red\""), count_occurrences(drawing, "color=red"));
  EXPECT_EQ(count_occurrences(svg, "<path fill=\"none\" stroke=\"blue\""), count_occurrences(drawing, "color=blue"));
  // The labels come out as written (SVG escapes its own markup characters).
  for (const char* label : {">two words<", ">say &quot;hi&quot;<", ">back\\slash\\<", ">gène α<", ">&#45;&gt;<",
                            ">edge [color=green]<", ">\\&quot;<", ">Ω;}<"}) {
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  }
}

}  // namespace
