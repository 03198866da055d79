// A study's answers do not depend on the units of its levels: every level
// multiplied by one factor gives the same ranked edges, strengths and
// outcomes, with lambda_max and the minimum multiplied by that factor, far
// beyond the range where absolute tolerances would hold.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/fit.hpp"
#include "model/l1_program.hpp"
#include "model/lambda_max.hpp"
#include "model/ranked_edges.hpp"
#include "tests/model/random_study.hpp"

namespace {

using model_testing::Recipe;

const double kFactors[] = {1e-12, 1e-6, 1e6, 1e12};

bool near(double got, double want) { return std::fabs(got - want) <= 1e-9 * std::fabs(want); }

struct Case {
  const char* name;
  Recipe recipe;
  bool working_set;
};

// More intervals than columns takes the dual method, fewer the tableau.
const Case kCases[] = {
    {"more rows than columns", {11, 8, 4, 3, 9, 0}, false},
    {"more rows than columns, working set", {12, 10, 8, 2, 8, 0}, true},
    {"more columns than rows", {13, 8, 8, 1, 6, 0}, false},
};

model::FitResult fit_in_units(const model::StudyData& study, double factor, bool working_set) {
  model::StudyData scaled = study;
  for (double& level : scaled.levels.values) level *= factor;
  model::FitOptions options;
  options.intercept = true;
  options.lambda_ratio = 0.2;
  options.working_set = working_set;
  options.threads = 1;
  return model::fit_study(scaled, options);
}

TEST(Units, EveryFactorRanksTheSameEdges) {
  for (const Case& c : kCases) {
    const model::StudyData study = model_testing::random_study(c.recipe);
    const model::FitResult base = fit_in_units(study, 1, c.working_set);
    ASSERT_TRUE(base.all_optimal()) << c.name;
    const std::vector<model::RankedEdge> want = model::ranked_edges(base);
    ASSERT_FALSE(want.empty()) << c.name;
    for (double factor : kFactors) {
      const model::FitResult fit = fit_in_units(study, factor, c.working_set);
      EXPECT_TRUE(fit.all_optimal()) << c.name << " x" << factor;
      const std::vector<model::RankedEdge> got = model::ranked_edges(fit);
      ASSERT_EQ(got.size(), want.size()) << c.name << " x" << factor;
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].regulator, want[i].regulator) << c.name << " x" << factor << ", edge " << i;
        EXPECT_EQ(got[i].target, want[i].target) << c.name << " x" << factor << ", edge " << i;
        // A rate per level over a level: the strengths carry no units.
        EXPECT_TRUE(near(got[i].strength, want[i].strength)) << c.name << " x" << factor << ", edge " << i;
      }
      for (std::size_t g = 0; g < fit.genes.size(); ++g) {
        EXPECT_TRUE(near(fit.genes[g].lambda_max, factor * base.genes[g].lambda_max))
            << c.name << " x" << factor << ", gene " << g;
        EXPECT_TRUE(near(fit.genes[g].objective, factor * base.genes[g].objective))
            << c.name << " x" << factor << ", gene " << g;
      }
    }
  }
}

// lambda_max = min over the free fit's dual optima s of max_k |x_k' s| / f_k:
// s are residual signs, so the response's units leave it as it is and the
// columns' multiply it. An intercept makes the free fit pass through a row,
// so the value comes from the small program.
TEST(Units, LambdaMaxFollowsTheColumnsNotTheResponse) {
  const std::vector<double> y = {0.3, -1.2, 0.8, 2.0, -0.4, 1.1, 0.6, -0.9};
  const std::vector<double> x1 = {1.0, 0.5, -0.7, 1.4, 0.2, -1.1, 0.9, 0.3};
  const std::vector<double> x2 = {-0.2, 1.3, 0.4, 0.8, -1.5, 0.6, 0.1, 1.0};
  const std::vector<double> ones(y.size(), 1.0);
  model::ProgramWorkspace space;
  auto limit = [&](double response_factor, double column_factor) {
    std::vector<double> response = y;
    for (double& v : response) v *= response_factor;
    const std::vector<model::ProgramColumn> columns = {
        {x1.data(), column_factor, 1.0}, {x2.data(), column_factor, 2.0}, {ones.data(), column_factor, 0.0}};
    return model::lambda_max(response, columns, space);
  };
  const model::LambdaMax base = limit(1, 1);
  ASSERT_EQ(base.outcome, model::SolveOutcome::optimal);
  ASSERT_GT(base.value, 0);
  for (double factor : kFactors) {
    const model::LambdaMax response_only = limit(factor, 1);
    const model::LambdaMax columns_only = limit(1, factor);
    EXPECT_EQ(response_only.outcome, model::SolveOutcome::optimal) << factor;
    EXPECT_EQ(columns_only.outcome, model::SolveOutcome::optimal) << factor;
    EXPECT_TRUE(near(response_only.value, base.value)) << factor;
    EXPECT_TRUE(near(columns_only.value, factor * base.value)) << factor;
  }
}

}  // namespace
