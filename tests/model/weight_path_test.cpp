// The weight path: warm starts from the last optimal basis find the same
// optimum (and, on data in general position, the same strengths) as solving
// every weight from the start, and the path's fits are fit_study's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "model/design.hpp"
#include "model/fit.hpp"
#include "model/l1_path.hpp"
#include "model/path_fit.hpp"
#include "model/ranked_path.hpp"
#include "tests/model/random_study.hpp"

namespace {

using model::FitOptions;
using model_testing::Recipe;

struct Case {
  const char* name;
  // The braces below fill seed, genes, regulators, series, points and covariates, in that order.
  Recipe recipe;
  bool intercept;
  bool scale;
};

// clang-format off
const Case kCases[] = {
    {"time course", {11, 7, 5, 3, 9, 0}, false, false},
    {"time course, intercept, scale", {12, 7, 5, 3, 9, 1}, true, true},
    {"time course, more regressors than rows", {13, 16, 14, 2, 5, 0}, true, false},
    {"steady state", {14, 9, 6, 0, 25, 0}, false, false},
    {"steady state, intercept, covariates", {15, 9, 6, 0, 25, 2}, true, false},
};
// clang-format on

// Every gene's path, warm and cold, compared weight by weight.
TEST(WeightPath, WarmStartsFindTheColdOptimumAtEveryWeight) {
  // Twenty weights from 1 down to 0.01, each about 0.785 times the one before.
  const std::vector<double> ratios = model::path_ratios(20, 0.01);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const model::StudyData study = model_testing::random_study(c.recipe);
    FitOptions options;
    options.intercept = c.intercept;
    options.scale = c.scale;
    const model::SharedDesign shared(study, options);
    // Design and workspace are reused for every gene, and the workspace for the warm and the cold
    // run too. Anything left over from an earlier solve that leaked into the next would show up as
    // a mismatch.
    model::GeneDesign design;
    model::ProgramWorkspace workspace;
    for (std::size_t position = 0; position < study.targets.size(); ++position) {
      SCOPED_TRACE(position);
      model::build_gene_design(shared, position, design);
      std::vector<double> response = design.response;
      // The solver gets the response already multiplied by its scale, while each column's scale is
      // handed over next to its unscaled values. The copy leaves the design as it was built.
      for (double& y : response) y *= design.response_scale;
      std::vector<model::ProgramColumn> columns;
      // The term's factor becomes the column's penalty; 0 marks a free term, which the comparison
      // below skips.
      for (const model::Term& term : design.terms) columns.push_back({term.values, term.scale, term.factor});
      model::PathSolution warm, cold;
      // The flag turns warm starts on; the second call solves the same weights without them.
      model::solve_path(response, columns, ratios, true, workspace, warm);
      model::solve_path(response, columns, ratios, false, workspace, cold);
      ASSERT_TRUE(warm.all_optimal());
      ASSERT_TRUE(cold.all_optimal());
      for (std::size_t k = 0; k < ratios.size(); ++k) {
        const model::PathPoint& w = warm.points[k];
        const model::PathPoint& o = cold.points[k];
        // The tolerance is relative for objectives above 1 and absolute below: an objective of 50
        // may differ by 5e-8.
        EXPECT_NEAR(w.objective, o.objective, 1e-9 * std::max(1.0, std::fabs(o.objective))) << "weight " << k;
        // The penalised strengths are unique on this data; the free terms
        // of the 0/1 covariates and the intercept need not be.
        for (std::size_t j = 0; j < columns.size(); ++j) {
          if (columns[j].penalty == 0) continue;
          // The test for zero is exact, so a leftover of 1e-12 counts as an edge. Both runs must
          // set the terms they leave out to 0 itself.
          EXPECT_EQ(w.coefficients[j] != 0, o.coefficients[j] != 0) << "weight " << k << " column " << j;
          EXPECT_NEAR(w.coefficients[j], o.coefficients[j], 1e-7) << "weight " << k << " column " << j;
        }
      }
    }
  }
}

TEST(WeightPath, RatiosRunGeometricallyFromOneToTheSmallest) {
  // Five points make four equal steps, and 0.0625 is 0.5 to the fourth power, so each ratio is
  // half the one before.
  const std::vector<double> ratios = model::path_ratios(5, 0.0625);
  const double expected[] = {1, 0.5, 0.25, 0.125, 0.0625};
  ASSERT_EQ(ratios.size(), 5u);
  for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(ratios[k], expected[k], 1e-15);
}

// The fit reported at the path's smallest weight is fit_study's at that
// ratio; every pair with a strength there has entered, and the pairs are
// ranked by entry ratio.
TEST(WeightPath, SmallestWeightIsFitStudysFitAndPairsAreOrderedByEntry) {
  const model::StudyData study = model_testing::random_study({21, 8, 5, 3, 8, 0});
  FitOptions options;
  options.intercept = true;
  model::PathOptions path;
  path.weights = 12;
  path.min_ratio = 0.05;
  const model::PathFitResult result = model::fit_path(study, options, path);
  options.lambda_ratio = path.min_ratio;
  const model::FitResult single = model::fit_study(study, options);
  ASSERT_TRUE(result.all_optimal());
  ASSERT_EQ(result.genes.size(), single.genes.size());
  for (std::size_t g = 0; g < single.genes.size(); ++g) {
    const model::GenePath& gene = result.genes[g];
    EXPECT_EQ(gene.position, g);
    EXPECT_NEAR(gene.fit.objective, single.genes[g].objective, 1e-9 * std::max(1.0, single.genes[g].objective));
    EXPECT_NEAR(gene.fit.lambda_max, single.genes[g].lambda_max, 1e-12 * std::max(1.0, single.genes[g].lambda_max));
    EXPECT_DOUBLE_EQ(gene.ratio, path.min_ratio);
    for (const model::PathPair& pair : gene.pairs) {
      EXPECT_GT(pair.entry_ratio, 0);
      EXPECT_LT(pair.entry_ratio, 1);  // at ratio 1 every network is empty
    }
  }
  const std::vector<model::RankedPair> ranked = model::ranked_by_entry(result.genes);
  for (std::size_t i = 1; i < ranked.size(); ++i) {
    const bool ordered =
        ranked[i - 1].entry_ratio > ranked[i].entry_ratio ||
        (ranked[i - 1].entry_ratio == ranked[i].entry_ratio && ranked[i - 1].scaled_size >= ranked[i].scaled_size);
    EXPECT_TRUE(ordered) << i;
  }
}

TEST(WeightPath, RefusesPathsThatCannotBeTraced) {
  const model::StudyData study = model_testing::random_study({22, 5, 3, 2, 5, 0});
  // One weight makes no path, a geometric sequence never reaches 0, and a smallest ratio of 1
  // leaves no range to run through.
  const model::PathOptions bad[] = {{1, 0.01, true}, {10, 0.0, true}, {10, 1.0, true}};
  for (const model::PathOptions& path : bad) EXPECT_THROW(model::fit_path(study, {}, path), std::invalid_argument);
  // Each set of options departs from the defaults in one field, so each exception is down to that
  // field.
  model::StabilityOptions no_subsamples, no_share, no_range;
  no_subsamples.subsamples = 0;
  no_share.fraction = 0;
  // This sets the optional to 0, which is not the same as leaving it empty: empty switches
  // randomising off and is accepted.
  no_range.randomize = 0.0;
  for (const model::StabilityOptions& stability : {no_subsamples, no_share, no_range})
    EXPECT_THROW(model::stability_ranking(study, {}, model::stability_path(), stability), std::invalid_argument);
  model::SelectionOptions one_fold;
  // With a single fold every row would be held out at once and none left to fit.
  one_fold.folds = 1;
  EXPECT_THROW(model::select_by_cv(study, {}, {}, one_fold), std::invalid_argument);
}

}  // namespace
