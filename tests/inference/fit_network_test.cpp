// The network the table path writes ranks its edges as model::ranked_edges
// does (the one ranking of the model), with the regulators as its columns in
// the study's order and a self edge of a gene that is not a regulator in a
// column of its own.
#include "inference/fit_network.hpp"

#include <gtest/gtest.h>

#include <string>

#include "model/fit.hpp"
#include "model/ranked_edges.hpp"
#include "netexport/named_network.hpp"
#include "tests/model/random_study.hpp"

namespace {

TEST(FitNetwork, RanksAsTheModelDoesWithSelfEdgesInColumnsOfTheirOwn) {
  for (const bool self_edges : {false, true}) {
    // Genes 0..2 are the regulators; every gene is a target.
    const model::StudyData study = model_testing::random_study({7, 6, 3, 2, 8, 0});
    model::FitOptions options;
    options.lambda_ratio = 0.05;
    options.self_edges = self_edges;
    const model::FitResult fit = model::fit_study(study, options);
    const netexport::NamedNetwork network = inference::fit_network(study, fit);

    ASSERT_GE(network.tf_names.size(), 3u);
    for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(network.tf_names[j], study.levels.genes[study.regulators[j]]);
    EXPECT_EQ(network.tf_names.size() > 3, self_edges) << "self edges of the genes that are not regulators";

    const std::vector<model::RankedEdge> expected = model::ranked_edges(fit);
    const std::vector<netexport::Edge> written = netexport::ranked_edges(network, 0.0);
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t e = 0; e < expected.size(); ++e) {
      const std::string where = "edge " + std::to_string(e) + (self_edges ? ", self edges" : "");
      EXPECT_EQ(network.tf_names[written[e].tf], study.levels.genes[expected[e].regulator]) << where;
      EXPECT_EQ(network.gene_names[written[e].gene], study.levels.genes[expected[e].target]) << where;
      EXPECT_EQ(written[e].strength, expected[e].strength) << where;
      EXPECT_EQ(written[e].score, expected[e].scaled_size) << where;
    }
  }
}

}  // namespace
