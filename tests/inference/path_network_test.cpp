// The network of a path fit lists its pairs in the model's own order
// (model::ranked_by_entry, ranked_by_stability), whether built from the
// collected GenePaths or from what the table path keeps of each streamed
// gene; cross-validation's strengths are the plain fit's at the ratio chosen.
#include "inference/path_network.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "inference/path_run.hpp"
#include "model/fit.hpp"
#include "model/path_fit.hpp"
#include "model/ranked_path.hpp"
#include "netexport/named_network.hpp"
#include "tests/model/random_study.hpp"

namespace {

using inference::PathMode;

// Random studies are fitted twice from one request: by the model's own functions, which return
// every gene's path, and by run_path, which hands back what it keeps of each gene. path_network
// turns both sets of genes into networks. The first is checked row by row against the model's
// ranking and the second against the first, by exact equality, so request_of must give both routes
// the same settings. The last test takes another reference: it refits each gene alone at the ratio
// reported for it and compares the strengths within a tolerance.
inference::PathRequest request_of(PathMode mode) {
  inference::PathRequest request;
  request.mode = mode;
  // Stability takes its own shorter path, as on the command line.
  request.path = mode == PathMode::stability ? model::stability_path() : model::PathOptions{12, 0.01, true};
  // Both groups of settings are filled whatever the mode; collected passes the selection only to
  // select_by_cv and the stability settings only to stability_ranking.
  request.selection.folds = 3;
  request.stability.subsamples = 15;
  request.stability.randomize = 0.5;
  return request;
}

model::PathFitResult collected(const model::StudyData& study, const model::FitOptions& fit,
                               const inference::PathRequest& request) {
  switch (request.mode) {
    case PathMode::cross_validation:
      return model::select_by_cv(study, fit, request.path, request.selection);
    case PathMode::stability:
      return model::stability_ranking(study, fit, request.path, request.stability);
    default:
      return model::fit_path(study, fit, request.path);
  }
}

// A column holds one value per pair, gene by gene, so with 4 regulators gene 2 and regulator 3 sit
// at 2 * 4 + 3 = 11. The edge's indices count in the network's own name lists, not in the study's
// genes.
double column_value(const netexport::NamedNetwork& network, const char* name, const netexport::Edge& edge) {
  for (const netexport::PairColumn& column : network.columns)
    if (column.name == name) return column.values[edge.gene * network.tf_count() + edge.tf];
  // The failure is recorded here because the 0 returned could equal the expected value and hide a
  // missing column.
  ADD_FAILURE() << "no column " << name;
  return 0;
}

TEST(PathNetwork, ListsThePairsInTheModelsOrderFromCollectedOrStreamedGenes) {
  struct Case {
    PathMode mode;
    std::size_t series;  // 0: steady state
    bool self_edges;
  };
  const Case cases[] = {{PathMode::path, 3, true},
                        {PathMode::cross_validation, 3, false},
                        {PathMode::stability, 3, true},
                        {PathMode::stability, 0, false}};
  for (const Case& c : cases) {
    const model::StudyData study = model_testing::random_study({5, 8, 4, c.series, c.series ? 6u : 24u, 0});
    model::FitOptions fit;
    fit.intercept = true;
    fit.self_edges = c.self_edges;
    const inference::PathRequest request = request_of(c.mode);
    const bool stability = c.mode == PathMode::stability;
    const inference::PathRanking ranking = inference::path_ranking(c.mode);
    const std::string where = "mode " + std::to_string(static_cast<int>(c.mode)) + ", series " +
                              std::to_string(c.series) + (c.self_edges ? ", self edges" : "");

    const std::vector<model::GenePath> genes = collected(study, fit, request).genes;
    const netexport::NamedNetwork network = inference::path_network(study, genes, ranking);
    const std::vector<model::RankedPair> expected =
        stability ? model::ranked_by_stability(genes) : model::ranked_by_entry(genes);
    const std::vector<netexport::Edge> listed = netexport::ranked_edges(network, 0.0);
    // A mismatch has to end the test, since the loop below reads both lists with one index.
    ASSERT_EQ(listed.size(), expected.size()) << where;
    ASSERT_GT(expected.size(), study.targets.size()) << where;
    std::size_t zero_strength = 0;
    for (std::size_t e = 0; e < expected.size(); ++e) {
      const std::string at = where + ", row " + std::to_string(e);
      // The two sides number regulators and targets differently: an edge points into the network's
      // names, a ranked pair into the study's genes. Only the names can be compared.
      EXPECT_EQ(network.tf_names[listed[e].tf], study.levels.genes[expected[e].regulator]) << at;
      EXPECT_EQ(network.gene_names[listed[e].gene], study.levels.genes[expected[e].target]) << at;
      EXPECT_EQ(listed[e].strength, expected[e].strength) << at;
      // The score is the quantity that ranks the pairs, so it changes with the mode, while the
      // entry_ratio column is expected in every mode.
      EXPECT_EQ(listed[e].score, stability ? expected[e].stability : expected[e].entry_ratio) << at;
      EXPECT_EQ(column_value(network, "entry_ratio", listed[e]), expected[e].entry_ratio) << at;
      if (stability) {
        EXPECT_EQ(column_value(network, "stability", listed[e]), expected[e].stability) << at;
      }
      zero_strength += expected[e].strength == 0;
    }
    EXPECT_EQ(network.columns.size(), stability ? 2u : 1u) << where;
    // A pair can enter the path at some ratio and still have strength zero at the weight reported.
    // Such pairs must stay listed, and without at least one of them the case would not show that
    // they do.
    if (c.mode != PathMode::path) {
      EXPECT_GT(zero_strength, 0u) << where << ": pairs listed without a strength at the weight reported";
    }

    // What the table path keeps of each streamed gene gives the same network.
    const inference::PathRun run = inference::run_path(study, fit, request);
    const netexport::NamedNetwork streamed = inference::path_network(study, run.genes, ranking);
    EXPECT_EQ(streamed.tf_names, network.tf_names) << where;
    EXPECT_EQ(streamed.strengths, network.strengths) << where;
    EXPECT_EQ(streamed.scores, network.scores) << where;
    // Tie scores are compared on their own because the streamed network's edge order is not listed
    // again here.
    EXPECT_EQ(streamed.tie_scores, network.tie_scores) << where;
    for (std::size_t k = 0; k < network.columns.size(); ++k)
      EXPECT_EQ(streamed.columns[k].values, network.columns[k].values) << where;
  }
}

// Each gene's strengths under --select are those of a plain fit of the gene at
// the ratio cross-validation chose for it.
TEST(PathNetwork, CrossValidatedStrengthsAreThePlainFitsAtTheChosenRatio) {
  const model::StudyData study = model_testing::random_study({9, 7, 4, 4, 6, 0});
  model::FitOptions fit;
  fit.intercept = true;
  const inference::PathRun run = inference::run_path(study, fit, request_of(PathMode::cross_validation));
  std::size_t strengths = 0;
  for (const model::GenePath& gene : run.genes) {
    model::StudyData one = study;
    // With a single target left, the plain fit returns one gene, and front() below is that gene.
    one.targets = {gene.fit.target};
    model::FitOptions plain = fit;
    plain.lambda_ratio = gene.ratio;
    const model::FitResult reference = model::fit_study(one, plain);
    const std::vector<model::Strength>& expected = reference.genes.front().strengths;
    std::vector<model::Strength> got;
    // A gene's pairs include those with strength zero at the chosen ratio; they are dropped here
    // to match the plain fit's list, whose size and order are then compared.
    for (const model::PathPair& pair : gene.pairs)
      if (pair.strength != 0) got.push_back({pair.regulator, pair.strength, pair.scaled_size});
    ASSERT_EQ(got.size(), expected.size()) << "gene " << gene.fit.target << ", ratio " << gene.ratio;
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].regulator, expected[k].regulator);
      // The tolerance is absolute for small strengths and relative for large ones: 1.5e-9 at a
      // strength of 0.5, about 1e-6 at 1000.
      EXPECT_NEAR(got[k].strength, expected[k].strength, 1e-9 * (1 + std::fabs(expected[k].strength)));
    }
    strengths += got.size();
  }
  // If every gene came out without regulators, the loop would compare only empty lists and pass.
  EXPECT_GT(strengths, 0u);
}

}  // namespace
