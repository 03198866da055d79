// The one ranking of edges: by scaled size, largest first; equal sizes keep
// target-then-regulator order, whatever the strengths' signs and sizes in
// data units.
#include "model/ranked_edges.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RankedEdges, ByScaledSizeTiesInTargetThenRegulatorOrder) {
  model::FitResult fit;
  fit.genes.resize(3);
  fit.genes[0].target = 7;
  fit.genes[0].strengths = {{2, -4.0, 0.5}, {5, 0.1, 0.9}};
  fit.genes[1].target = 3;
  fit.genes[1].strengths = {{9, 1.0, 0.5}, {1, -2.0, 0.5}};
  fit.genes[2].target = 4;
  fit.genes[2].strengths = {{0, 3.0, 0.9}};
  fit.counts.edges = 5;
  const std::vector<model::RankedEdge> edges = model::ranked_edges(fit);
  ASSERT_EQ(edges.size(), 5u);
  const std::size_t expected[5][2] = {{5, 7}, {0, 4}, {2, 7}, {9, 3}, {1, 3}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(edges[i].regulator, expected[i][0]) << "rank " << i;
    EXPECT_EQ(edges[i].target, expected[i][1]) << "rank " << i;
  }
  EXPECT_EQ(edges[2].strength, -4.0);
  EXPECT_TRUE(model::ranked_edges(model::FitResult{}).empty());
}

}  // namespace
