// The network the table path writes ranks its edges as model::ranked_edges
// does (the one ranking of the model), with the regulators as its columns in
// the study's order and a self edge of a gene that is not a regulator in a
// column of its own. The edge tables chosen without the network are its
// edge list's first rows, ties and all.
#include "inference/fit_network.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "evidence/course_ensemble.hpp"
#include "inference/option_check.hpp"
#include "inference/path_network.hpp"
#include "inference/perturbation_ranking.hpp"
#include "inference/run_summary.hpp"
#include "model/fit.hpp"
#include "model/path_fit.hpp"
#include "model/ranked_edges.hpp"
#include "netexport/edge_list.hpp"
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

// A study whose last gene is a copy of gene 4 and whose regulator 2 is a
// copy of regulator 1: pairs that tie in every ranking.
model::StudyData study_with_ties() {
  model::StudyData study = model_testing::random_study({5, 7, 3, 2, 8, 0});
  const std::size_t samples = study.levels.sample_count();
  for (std::size_t s = 0; s < samples; ++s) {
    study.levels.values[6 * samples + s] = study.levels.at(4, s);
    study.levels.values[2 * samples + s] = study.levels.at(1, s);
  }
  return study;
}

void expect_same_table(const netexport::EdgeTable& got, const netexport::EdgeTable& want, const std::string& where) {
  EXPECT_EQ(got.gene_names, want.gene_names) << where;
  EXPECT_EQ(got.tf_names, want.tf_names) << where;
  EXPECT_EQ(got.column_names, want.column_names) << where;
  EXPECT_EQ(got.listed, want.listed) << where;
  EXPECT_EQ(got.column_values, want.column_values) << where;
  ASSERT_EQ(got.edges.size(), want.edges.size()) << where;
  for (std::size_t e = 0; e < want.edges.size(); ++e) {
    const netexport::Edge& a = got.edges[e];
    const netexport::Edge& b = want.edges[e];
    EXPECT_TRUE(a.tf == b.tf && a.gene == b.gene && a.strength == b.strength && a.score == b.score &&
                a.tie_score == b.tie_score)
        << where << ", row " << e << ": " << a.tf << " -> " << a.gene << " against " << b.tf << " -> " << b.gene;
  }
  EXPECT_EQ(netexport::edge_list_text(got), netexport::edge_list_text(want)) << where;
}

TEST(FitNetwork, EdgeTablesAreTheFirstRowsOfTheNetworksEdgeLists) {
  const model::StudyData study = study_with_ties();
  model::FitOptions options;
  options.lambda_ratio = 0.05;
  options.self_edges = true;
  const model::FitResult fit = model::fit_study(study, options);
  const model::PathFitResult path = model::fit_path(study, options, model::PathOptions{12, 0.01, true});
  evidence::CourseEnsembleOptions ensemble_options;
  ensemble_options.perturbed_until = 2;
  const evidence::PairScores ensemble = evidence::course_ensemble(study, ensemble_options);

  const netexport::NamedNetwork plain = inference::fit_network(study, fit);
  const netexport::NamedNetwork walked = inference::path_network(study, path.genes, inference::PathRanking::entry);
  const netexport::NamedNetwork ranked = inference::course_ensemble_network(study, fit, ensemble);
  const std::size_t all = netexport::edge_table(ranked, 0.0).listed;
  ASSERT_GT(all, 15u);
  for (const double threshold : {0.0, 0.05}) {
    for (const std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{9}, all - 1, all, common::kEveryItem}) {
      const std::string where = "threshold " + std::to_string(threshold) + ", limit " + std::to_string(limit);
      expect_same_table(inference::fit_edge_table(study, fit, threshold, limit),
                        netexport::edge_table(plain, threshold, limit), "fit, " + where);
      expect_same_table(inference::path_edge_table(study, path.genes, inference::PathRanking::entry, threshold, limit),
                        netexport::edge_table(walked, threshold, limit), "path, " + where);
      expect_same_table(inference::course_ensemble_edge_table(study, fit, ensemble, threshold, limit),
                        netexport::edge_table(ranked, threshold, limit), "ensemble, " + where);
    }
  }
  // The copies tie: the first rows hold pairs of equal scores.
  const std::vector<netexport::Edge>& edges = netexport::edge_table(ranked, 0.0).edges;
  std::size_t ties = 0;
  for (std::size_t e = 1; e < edges.size(); ++e) ties += edges[e].score == edges[e - 1].score;
  EXPECT_GT(ties, 0u);
}

// A fit of exactly the default count of edges is written whole; one edge
// more and the first rows are written, the summary counting them all. Every
// edge ties, so the rows kept are the first in target-then-regulator order.
TEST(FitNetwork, TheDefaultCountWritesEveryEdgeUpToItAndTheFirstOnesBeyond) {
  const std::size_t limit = inference::TableRequest{}.edges_written;
  ASSERT_EQ(limit, inference::kDefaultEdgesWritten);
  const std::size_t regulators = 1'000;
  const std::size_t targets = limit / regulators + 1;
  model::StudyData study;
  for (std::size_t g = 0; g < regulators + targets; ++g) study.levels.genes.push_back(model_testing::numbered("g", g));
  for (std::size_t r = 0; r < regulators; ++r) study.regulators.push_back(r);
  model::FitResult fit;
  for (std::size_t t = 0; t < targets; ++t) {
    study.targets.push_back(regulators + t);
    model::GeneFit& gene = fit.genes.emplace_back();
    gene.target = regulators + t;
    for (std::size_t r = 0; r < (t + 1 < targets ? regulators : 0); ++r) gene.strengths.push_back({r, 1.0, 0.5});
  }
  const netexport::EdgeTable whole = inference::fit_edge_table(study, fit, 0.0, limit);
  EXPECT_EQ(whole.listed, limit);
  EXPECT_EQ(whole.edges.size(), limit);

  fit.genes.back().strengths.push_back({0, 1.0, 0.5});
  const netexport::EdgeTable first = inference::fit_edge_table(study, fit, 0.0, limit);
  EXPECT_EQ(first.listed, limit + 1);
  ASSERT_EQ(first.edges.size(), limit);
  EXPECT_EQ(first.edges.back().gene, targets - 2);
  EXPECT_EQ(first.edges.back().tf, regulators - 1);
  const std::string summary = inference::summary_line(study, {}, {}, {first.edges.size(), first.listed}, 0.0);
  EXPECT_NE(summary.find("; the first 1000000 of 1000001 edges; "), std::string::npos) << summary;
}

}  // namespace
