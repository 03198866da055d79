// What the options do to single pairs and terms: penalty factors 0 and large,
// the own level in both models, constant regressors under scaling, results
// that do not depend on the thread count, and refused studies.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "model/fit.hpp"
#include "tests/model/random_study.hpp"

namespace {

using model::FitOptions;
using model::SelfTerm;
using model_testing::Recipe;

double strength_of(const model::GeneFit& gene, std::size_t regulator) {
  for (const model::Strength& s : gene.strengths)
    if (s.regulator == regulator) return s.strength;
  return 0;
}

// With a weight far above every lambda_max every penalised strength is 0;
// factor 0 frees its pair, which then carries the fit. A large factor
// removes a pair that the plain fit keeps.
TEST(PenaltyFactors, ZeroFreesAPairLargeRemovesIt) {
  for (std::size_t series : {std::size_t{2}, std::size_t{0}}) {
    model::StudyData study = model_testing::random_study({21, 6, 3, series, series ? 6u : 12u, 0});
    FitOptions options;
    options.lambda = 1e6;
    study.penalty_factors = {{1, 4, 0.0}};
    const model::FitResult heavy = model::fit_study(study, options);
    ASSERT_TRUE(heavy.all_optimal());
    for (const model::GeneFit& gene : heavy.genes) {
      if (gene.target == 4) {
        ASSERT_EQ(gene.strengths.size(), 1u);
        EXPECT_EQ(gene.strengths[0].regulator, 1u);
        EXPECT_NE(gene.strengths[0].strength, 0);
        // A free pair does not count for lambda_max.
        EXPECT_GT(gene.lambda_max, 0);
      } else {
        EXPECT_TRUE(gene.strengths.empty()) << "gene " << gene.target;
      }
    }

    options.lambda = 0.01;
    study.penalty_factors.clear();
    const model::FitResult plain = model::fit_study(study, options);
    ASSERT_NE(strength_of(plain.genes[4], 0), 0);
    study.penalty_factors = {{0, 4, 1e9}};
    const model::FitResult discouraged = model::fit_study(study, options);
    EXPECT_EQ(strength_of(discouraged.genes[4], 0), 0);
    EXPECT_NE(strength_of(discouraged.genes[3], 0), 0) << "another target's pair is not affected";
  }
}

// Steady state: a gene never explains itself, even when it is a regulator and
// could fit itself exactly. Time course: the own level enters as the decay
// term by default, is reported as an edge only with self_edges, and is left
// out on request.
TEST(SelfTerm, OwnLevelInEachModel) {
  model::StudyData steady = model_testing::random_study({22, 6, 4, 0, 10, 0});
  FitOptions options;
  options.lambda = 0.01;
  options.self_edges = true;
  for (const model::GeneFit& gene : model::fit_study(steady, options).genes) {
    EXPECT_EQ(strength_of(gene, gene.target), 0) << "gene " << gene.target;
    EXPECT_EQ(gene.self_strength, 0);
  }

  model::StudyData course = model_testing::random_study({23, 6, 3, 2, 7, 0});
  options.self_edges = false;
  const model::FitResult quiet = model::fit_study(course, options);
  options.self_edges = true;
  const model::FitResult loud = model::fit_study(course, options);
  options.self_term = SelfTerm::excluded;
  const model::FitResult without = model::fit_study(course, options);
  std::size_t decays = 0;
  for (std::size_t i = 0; i < course.targets.size(); ++i) {
    const std::size_t target = course.targets[i];
    EXPECT_EQ(strength_of(quiet.genes[i], target), 0);
    EXPECT_EQ(strength_of(loud.genes[i], target), loud.genes[i].self_strength);
    EXPECT_EQ(quiet.genes[i].self_strength, loud.genes[i].self_strength);
    EXPECT_EQ(without.genes[i].self_strength, 0);
    EXPECT_EQ(strength_of(without.genes[i], target), 0);
    if (quiet.genes[i].self_strength != 0) ++decays;
  }
  // Genes 3..5 are not regulators: their decay term enters all the same.
  EXPECT_GT(decays, 3u);
}

TEST(Scaling, ConstantRegressorsAreLeftOutAndNamed) {
  model::StudyData study = model_testing::random_study({24, 6, 3, 0, 10, 1});
  for (std::size_t s = 0; s < 10; ++s) {
    study.levels.values[2 * 10 + s] = 5.0;  // regulator g2 constant
    study.covariates.values[s] = 1.0;       // covariate cov0 constant
  }
  FitOptions options;
  options.scale = true;
  options.intercept = true;
  options.lambda_ratio = 0.1;
  const model::FitResult fit = model::fit_study(study, options);
  ASSERT_TRUE(fit.all_optimal());
  auto warned = [&](const std::string& name) {
    return std::any_of(fit.warnings.begin(), fit.warnings.end(),
                       [&](const std::string& w) { return w.find(name) != std::string::npos; });
  };
  EXPECT_TRUE(warned("regulator g2")) << testing::PrintToString(fit.warnings);
  EXPECT_TRUE(warned("covariate cov0")) << testing::PrintToString(fit.warnings);
  for (const model::GeneFit& gene : fit.genes) EXPECT_EQ(strength_of(gene, 2), 0);
}

// Every gene's answer depends on its own data only: the same to the bit on
// 1, 2 and 5 threads.
TEST(Threads, ResultsDoNotDependOnTheThreadCount) {
  const model::StudyData study = model_testing::random_study({25, 40, 10, 2, 8, 1});
  FitOptions options;
  options.intercept = true;
  options.lambda_ratio = 0.3;
  options.threads = 1;
  const model::FitResult one = model::fit_study(study, options);
  for (unsigned threads : {2u, 5u}) {
    options.threads = threads;
    const model::FitResult many = model::fit_study(study, options);
    ASSERT_EQ(many.genes.size(), one.genes.size());
    for (std::size_t i = 0; i < one.genes.size(); ++i) {
      const model::GeneFit& a = one.genes[i];
      const model::GeneFit& b = many.genes[i];
      EXPECT_EQ(a.target, b.target);
      EXPECT_EQ(a.objective, b.objective);
      EXPECT_EQ(a.lambda_max, b.lambda_max);
      EXPECT_EQ(a.intercept, b.intercept);
      ASSERT_EQ(a.strengths.size(), b.strengths.size()) << "gene " << i << ", " << threads << " threads";
      for (std::size_t k = 0; k < a.strengths.size(); ++k) {
        EXPECT_EQ(a.strengths[k].regulator, b.strengths[k].regulator);
        EXPECT_EQ(a.strengths[k].strength, b.strengths[k].strength);
      }
    }
    EXPECT_EQ(many.warnings, one.warnings);
  }
}

TEST(Refused, StudiesAndOptionsThatCannotBeFitted) {
  const model::StudyData good = model_testing::random_study({26, 4, 2, 2, 4, 1});
  struct Fault {
    const char* expected;  // part of the message
    void (*spoil)(model::StudyData&, FitOptions&);
  };
  // clang-format off
  const Fault faults[] = {
      {"regulator gene index 9", [](model::StudyData& s, FitOptions&) { s.regulators.push_back(9); }},
      {"target g1 is listed twice", [](model::StudyData& s, FitOptions&) { s.targets.push_back(1); }},
      {"do not increase", [](model::StudyData& s, FitOptions&) { s.series[0].times[2] = s.series[0].times[1]; }},
      {"not a finite number", [](model::StudyData& s, FitOptions&) { s.levels.values[3] = 1.0 / 0.0; }},
      {"penalty factor of g0 -> g2", [](model::StudyData& s, FitOptions&) { s.penalty_factors = {{0, 2, -1.0}}; }},
      {"lambda ratio", [](model::StudyData&, FitOptions& o) { o.lambda_ratio = 0.0; }},
      {"penalty weight", [](model::StudyData&, FitOptions& o) { o.lambda = -1; }},
      {"covariates hold", [](model::StudyData& s, FitOptions&) { s.covariates.values.pop_back(); }},
  };
  // clang-format on
  for (const Fault& fault : faults) {
    model::StudyData study = good;
    FitOptions options;
    fault.spoil(study, options);
    try {
      model::fit_study(study, options);
      ADD_FAILURE() << "accepted; expected: " << fault.expected;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(fault.expected), std::string::npos) << e.what();
    }
  }
}

}  // namespace
