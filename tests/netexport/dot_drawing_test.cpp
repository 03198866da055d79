// The drawing: exact text of a small network, quoting of names, and
// Graphviz's own dot reading drawings with awkward names and drawing every
// edge and node.
#include "netexport/dot_drawing.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace {

using netexport::NamedNetwork;
using testing_support::count_occurrences;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::TempDir;
using testing_support::write_file;

TEST(DotDrawing, SmallNetworkByteForByte) {
  // Two genes, two TFs; the strongest edge gets pen width 5, the others their
  // share of it; the zero pair is no edge, but its nodes are drawn.
  const NamedNetwork net{{"g0", "g1"}, {"a", "b"}, {2, -0.5, 0, 1}};
  EXPECT_EQ(netexport::dot_drawing_text(net, 0),
            "// TF -> gene; red normal arrow: activation, blue tee arrow: repression;\n"
            "// pen width 1 to 5 in proportion to |strength|.\n"
            "digraph \"regulatory network\" {\n"
            "  rankdir=LR;\n"
            "  ranksep=1.5;\n"
            "  node [fontname=\"Helvetica\"];\n"
            "  subgraph tfs {\n"
            "    rank=same;\n"
            "    node [shape=box, style=filled, fillcolor=\"#f1e3c6\"];\n"
            "    tf0 [label=\"a\"];\n"
            "    tf1 [label=\"b\"];\n"
            "  }\n"
            "  subgraph genes {\n"
            "    rank=same;\n"
            "    node [shape=ellipse];\n"
            "    gene0 [label=\"g0\"];\n"
            "    gene1 [label=\"g1\"];\n"
            "  }\n"
            "  tf0 -> gene0 [color=red, arrowhead=normal, penwidth=5.00];\n"
            "  tf1 -> gene1 [color=red, arrowhead=normal, penwidth=3.00];\n"
            "  tf1 -> gene0 [color=blue, arrowhead=tee, penwidth=2.00];\n"
            "}\n");
}

TEST(DotDrawing, QuotesEscapeQuotesAndBackslashesOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "\"\""},
      {"plain", "\"plain\""},
      {"two words", "\"two words\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash\\", "\"back\\\\slash\\\\\""},
      {"\\\"", "\"\\\\\\\"\""},
      {"gène -> 𝛼; {x}", "\"gène -> 𝛼; {x}\""},
  };
  for (const auto& [name, quoted] : cases) EXPECT_EQ(netexport::dot_quoted(name), quoted) << name;
}

// Names that break an unquoted or badly quoted drawing. A TF shares its name
// with a gene and two genes share one: every pair must still be its own node.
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

  TempDir dir;
  write_file(dir / "net.dot", netexport::dot_drawing_text(net, 0));
  const auto run = run_program("/usr/bin/dot", {"-Tsvg", "-o", "net.svg", "net.dot"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string svg = read_file(dir / "net.svg");
  EXPECT_EQ(count_occurrences(svg, "class=\"edge\""), edges);
  EXPECT_EQ(count_occurrences(svg, "class=\"node\""), genes.size() + tfs.size());
  // Each edge is one path in its colour.
  const std::string drawing = netexport::dot_drawing_text(net, 0);
  EXPECT_EQ(count_occurrences(svg, "<path fill=\"none\" stroke=\"red\""), count_occurrences(drawing, "color=red"));
  EXPECT_EQ(count_occurrences(svg, "<path fill=\"none\" stroke=\"blue\""), count_occurrences(drawing, "color=blue"));
  // The labels come out as written (SVG escapes its own markup characters).
  for (const char* label : {">two words<", ">say &quot;hi&quot;<", ">back\\slash\\<", ">gène α<", ">&#45;&gt;<",
                            ">edge [color=green]<", ">\\&quot;<", ">Ω;}<"}) {
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  }
}

}  // namespace
