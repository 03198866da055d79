// The edge list and the ranking it shares with the drawing: which pairs are
// edges, their order, the strength text and the names.
#include "netexport/edge_list.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "netexport/dot_drawing.hpp"
#include "netexport/named_network.hpp"

namespace {

using netexport::NamedNetwork;
using netexport::Precision;

NamedNetwork network(std::vector<std::string> genes, std::vector<std::string> tfs, std::vector<double> strengths,
                     Precision precision = Precision::double_precision) {
  return NamedNetwork{std::move(genes), std::move(tfs), std::move(strengths), precision};
}

TEST(EdgeList, RankedByMagnitudeWithTiesInGeneThenTfOrder) {
  // gene rows g0, g1, g2 over TFs a, b: equal magnitudes 0.5 and -0.5 in
  // three places, a zero and a negative zero that are no edges.
  const NamedNetwork net = network({"g0", "g1", "g2"}, {"a", "b"}, {0.5, 0.0, -2, -0.5, -0.0, 0.5});
  EXPECT_EQ(netexport::edge_list_text(net, 0),
            "regulator\ttarget\tstrength\tsign\n"
            "a\tg1\t-2\t-1\n"
            "a\tg0\t0.5\t+1\n"
            "b\tg1\t-0.5\t-1\n"
            "b\tg2\t0.5\t+1\n");
}

TEST(EdgeList, KnockoutEvidenceListsItsPairsWithoutASignAndTheDrawingLeavesThemOut) {
  // gene rows g0, g1 over TFs a, b, ranked by score; b -> g0 has evidence but
  // no strength, a -> g1 neither.
  NamedNetwork net = network({"g0", "g1"}, {"a", "b"}, {0.5, 0.0, 0.0, -1.0});
  net.scores = {0.2, 0.9, 0.0, 0.4};
  net.columns = {{"knockout", {1.5, 3.0, 0.0, 0.0}}};
  EXPECT_EQ(netexport::edge_list_text(net, 0),
            "regulator\ttarget\tstrength\tsign\tscore\tknockout\n"
            "b\tg0\t0\t0\t0.9\t3\n"
            "b\tg1\t-1\t-1\t0.4\t0\n"
            "a\tg0\t0.5\t+1\t0.2\t1.5\n");
  const std::string dot = netexport::dot_drawing_text(net, 0);
  EXPECT_EQ(dot.find("tf1 -> g0"), std::string::npos) << dot;
  EXPECT_NE(dot.find("tf1 -> g1 [color=blue, arrowhead=tee, penwidth=5"), std::string::npos) << dot;
  EXPECT_NE(dot.find("tf0 -> g0 [color=red, arrowhead=normal, penwidth=3"), std::string::npos) << dot;
}

// A path fit's network: equal scores ordered by the tie scores, then in
// gene-then-TF order; a pair listed for a column value alone; a threshold
// keeps such pairs in the list but out of the drawing.
TEST(EdgeList, TieScoresOrderEqualScoresAndEveryColumnListsItsPairs) {
  NamedNetwork net = network({"g0", "g1"}, {"a", "b"}, {0.5, 0.0, -0.25, 1.0});
  net.scores = {0.5, 0.5, 0.5, 0.9};
  net.tie_scores = {0.1, 0.0, 0.2, 0.7};
  net.columns = {{"entry_ratio", {0.5, 0.0, 0.5, 0.9}}, {"stability", {0.0, 0.5, 0.0, 0.0}}};
  EXPECT_EQ(netexport::edge_list_text(net, 0),
            "regulator\ttarget\tstrength\tsign\tscore\tentry_ratio\tstability\n"
            "b\tg1\t1\t+1\t0.9\t0.9\t0\n"
            "a\tg1\t-0.25\t-1\t0.5\t0.5\t0\n"
            "a\tg0\t0.5\t+1\t0.5\t0.5\t0\n"
            "b\tg0\t0\t0\t0.5\t0\t0.5\n");
  const std::string dot = netexport::dot_drawing_text(net, 0.3);
  EXPECT_EQ(dot.find("tf0 -> g1"), std::string::npos) << "under the threshold: " << dot;
  EXPECT_NE(dot.find("tf0 -> g0"), std::string::npos) << dot;
  EXPECT_NE(dot.find("tf1 -> g1"), std::string::npos) << dot;
}

TEST(EdgeList, ThresholdIsStrict) {
  const NamedNetwork net = network({"g"}, {"a", "b", "c"}, {0.25, -0.25, 0.2500001});
  EXPECT_EQ(netexport::edge_list_text(net, 0.25), "regulator\ttarget\tstrength\tsign\nc\tg\t0.2500001\t+1\n");
  EXPECT_EQ(netexport::edge_list_text(net, 1), "regulator\ttarget\tstrength\tsign\n");
}

TEST(EdgeList, NamesKeepFourFieldsPerRow) {
  const NamedNetwork net = network({"gene\twith tab", "line\r\nend"}, {"t \"q\" \\ é"}, {1, -1});
  EXPECT_EQ(netexport::edge_list_text(net, 0),
            "regulator\ttarget\tstrength\tsign\n"
            "t \"q\" \\ é\tgene with tab\t1\t+1\n"
            "t \"q\" \\ é\tline  end\t-1\t-1\n");
}

TEST(StrengthText, ShortestTextThatReadsBackAtTheNetworksPrecision) {
  struct Case {
    double value;
    Precision precision;
    const char* text;
  };
  const float point_eight = 0.8f;
  // clang-format off
  const Case cases[] = {
      {1, Precision::single, "1"},
      {-0.5, Precision::double_precision, "-0.5"},
      // A single-precision value reads back as that float from its shortest text.
      {point_eight, Precision::single, "0.8"},
      // At double precision the same number needs every digit.
      {point_eight, Precision::double_precision, "0.800000011920929"},
      // A value that is no float is never cut to float digits.
      {0.1, Precision::single, "0.1"},
      {1.0 / 3, Precision::single, "0.3333333333333333"},
      {1.5e-7, Precision::double_precision, "1.5e-07"},
      {123456.789, Precision::double_precision, "123456.789"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::string text = netexport::strength_text(c.value, c.precision);
    EXPECT_EQ(text, c.text) << c.value;
    if (c.precision == Precision::single && static_cast<double>(static_cast<float>(c.value)) == c.value) {
      EXPECT_EQ(std::strtof(text.c_str(), nullptr), static_cast<float>(c.value)) << text;
    } else {
      EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value) << text;
    }
  }
}

}  // namespace
