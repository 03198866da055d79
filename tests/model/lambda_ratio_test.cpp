// lambda_max is exact: at ratio 1 every gene's network is empty, just below
// it none is, for every model and every choice of free terms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/fit.hpp"
#include "tests/model/random_study.hpp"

namespace {

using model::FitOptions;
using model::SelfTerm;
using model_testing::Recipe;

struct Case {
  const char* name;
  Recipe recipe;
  bool intercept;
  bool scale;
  SelfTerm self_term;
};

const Case kCases[] = {
    {"time course", {1, 8, 4, 2, 7, 0}, false, false, SelfTerm::penalised},
    {"time course, intercept", {2, 8, 4, 2, 7, 0}, true, false, SelfTerm::penalised},
    {"time course, scale", {3, 8, 4, 2, 7, 0}, false, true, SelfTerm::penalised},
    {"time course, intercept, scale, covariate", {4, 8, 4, 3, 6, 1}, true, true, SelfTerm::penalised},
    {"time course, free decay", {5, 8, 4, 2, 7, 0}, false, false, SelfTerm::free},
    {"time course, free decay, intercept", {6, 8, 4, 2, 7, 0}, true, false, SelfTerm::free},
    {"steady state", {7, 8, 4, 0, 12, 0}, false, false, SelfTerm::penalised},
    {"steady state, intercept", {8, 8, 4, 0, 12, 0}, true, false, SelfTerm::penalised},
    {"steady state, intercept, scale, covariates", {9, 8, 4, 0, 12, 2}, true, true, SelfTerm::penalised},
};

TEST(LambdaRatio, OneIsEmptyJustBelowIsNot) {
  for (const Case& c : kCases) {
    const model::StudyData study = model_testing::random_study(c.recipe);
    FitOptions options;
    options.intercept = c.intercept;
    options.scale = c.scale;
    options.self_term = c.self_term;
    options.self_edges = true;
    options.threads = 2;

    options.lambda_ratio = 1.0;
    const model::FitResult at_max = model::fit_study(study, options);
    options.lambda_ratio = 1.0 - 1e-6;
    const model::FitResult below = model::fit_study(study, options);
    ASSERT_TRUE(at_max.all_optimal()) << c.name;
    ASSERT_TRUE(below.all_optimal()) << c.name;
    for (std::size_t i = 0; i < study.targets.size(); ++i) {
      const model::GeneFit& top = at_max.genes[i];
      const model::GeneFit& under = below.genes[i];
      EXPECT_GT(top.lambda_max, 0) << c.name << ", gene " << i;
      EXPECT_EQ(top.lambda, top.lambda_max) << c.name << ", gene " << i;
      // A free decay term is fitted at any weight; with self_edges it is among the strengths.
      const std::size_t free_self = c.self_term == SelfTerm::free ? 1 : 0;
      EXPECT_LE(top.strengths.size(), free_self) << c.name << ", gene " << i;
      if (free_self == 0) {
        EXPECT_EQ(top.self_strength, 0) << c.name << ", gene " << i;
      }
      const bool any = under.strengths.size() > free_self;
      EXPECT_TRUE(any) << c.name << ", gene " << i << ": nothing below lambda_max " << under.lambda_max;
      // Below lambda_max the optimum is strictly below the free terms' fit.
      EXPECT_LT(under.objective, top.objective) << c.name << ", gene " << i;
    }
  }
}

// Without free terms and with no zero response lambda_max has a closed form:
// max_k |sum_r sign(y_r) x_rk|.
TEST(LambdaRatio, ClosedFormWithoutFreeTerms) {
  model::StudyData study;
  study.levels.genes = {"tf", "target"};
  study.levels.samples = {"a", "b", "c"};
  study.levels.values = {1, 2, -3, /* target */ 4, -1, 2};
  study.regulators = {0};
  study.targets = {1};
  FitOptions options;
  options.lambda = 0.5;
  const model::FitResult fit = model::fit_study(study, options);
  // signs + - +: 1 - 2 - 3 = -4.
  EXPECT_DOUBLE_EQ(fit.genes[0].lambda_max, 4.0);
}

// A zero response leaves its sign free: the small program finds the sign that
// makes lambda_max smallest. Rows y = (1, 0), x = (1, 3): with s = (1, s2),
// |1 + 3 s2| is smallest at s2 = -1/3, so lambda_max = 0.
TEST(LambdaRatio, ZeroResponseFreesItsSign) {
  model::StudyData study;
  study.levels.genes = {"tf", "target"};
  study.levels.samples = {"a", "b"};
  study.levels.values = {1, 3, /* target */ 1, 0};
  study.regulators = {0};
  study.targets = {1};
  const model::FitResult fit = model::fit_study(study, FitOptions{});
  EXPECT_NEAR(fit.genes[0].lambda_max, 0.0, 1e-12);
  // Rows y = (1, 0, 2), x = (1, 3, 1): s = (1, s2, 1), |2 + 3 s2| smallest 0 too;
  // x = (1, 1, 1): |2 + s2| >= 1.
  study.levels.samples = {"a", "b", "c"};
  study.levels.values = {1, 1, 1, /* target */ 1, 0, 2};
  EXPECT_NEAR(model::fit_study(study, FitOptions{}).genes[0].lambda_max, 1.0, 1e-12);
}

}  // namespace
