// The slope correlation: each pair's partial correlation of the regulator's
// level and the target's slope given the fit's free terms, against values
// computed independently (numpy least squares on the same numbers).
#include "evidence/slope_correlation.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "model/phase_covariates.hpp"
#include "support/course_study.hpp"

namespace {

// Three genes over two courses of six time points (0 to 5), the phase
// covariates acting before time 3; every gene a regulator and a target.
model::StudyData three_genes() {
  return testing_support::course_study({
      {{1.0, 0.2, 1.7, 0.4, 1.1, 0.6}, {0.3, 1.5, 0.8, 1.9, 0.1, 1.2}},
      {{0.5, 0.9, 0.4, 1.3, 0.7, 1.0}, {1.2, 0.6, 1.4, 0.2, 0.9, 0.5}},
      {{2.0, 1.6, 1.9, 1.1, 1.5, 1.2}, {0.8, 1.3, 0.7, 1.6, 1.0, 1.8}},
  });
}

TEST(SlopeCorrelation, PartialCorrelationGivenTheFreeTerms) {
  struct Case {
    const char* what;
    bool intercept, phases;
    model::SelfTerm self;
    std::vector<double> expected;  // regulator-major, self pairs 0
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"intercept, phases, free decay", true, true, model::SelfTerm::free,
       {0, 0.306586760900, 0.519660539439, 0.522527082853, 0, 0.184786012983, 0.685629621075, 0.567876073857, 0}},
      {"intercept, penalised decay", true, false, model::SelfTerm::penalised,
       {0, 0.811533353571, 0.854194898992, 0.873656176882, 0, 0.880198076181, 0.684973945143, 0.758494158581, 0}},
      {"no intercept, free decay", false, false, model::SelfTerm::free,
       {0, 0.896290976437, 0.578234523819, 0.956983152072, 0, 0.885426151909, 0.642932494202, 0.879744165349, 0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model::StudyData study = three_genes();
    if (c.phases) study.covariates = model::phase_covariates(study.levels.sample_count(), study.series, 3);
    model::FitOptions options;
    options.intercept = c.intercept;
    options.self_term = c.self;
    const evidence::PairScores scores = evidence::slope_correlation(study, options);
    ASSERT_EQ(scores.values.size(), c.expected.size());
    for (std::size_t k = 0; k < c.expected.size(); ++k) EXPECT_NEAR(scores.values[k], c.expected[k], 1e-9) << k;
  }
}

// Scaling a gene and shifting it (with an intercept) change nothing; a
// regulator that is the target's own level is cleared away with the free
// decay term and scores 0 there, while the self pair of a penalised decay
// stays 0 and the copy scores like the original.
TEST(SlopeCorrelation, ScaleFreeAndClearedOfTheOwnLevel) {
  model::FitOptions options;
  options.intercept = true;
  options.self_term = model::SelfTerm::free;
  model::StudyData study = three_genes();
  const evidence::PairScores before = evidence::slope_correlation(study, options);
  for (std::size_t s = 0; s < study.levels.sample_count(); ++s) {
    double& v = study.levels.values[1 * study.levels.sample_count() + s];
    v = 3 * v + 7;
  }
  const evidence::PairScores after = evidence::slope_correlation(study, options);
  for (std::size_t k = 0; k < before.values.size(); ++k) EXPECT_NEAR(after.values[k], before.values[k], 1e-12);

  // Gene 3 a copy of gene 2 (twice its level), a regulator only.
  study = three_genes();
  study.levels.genes.push_back("copy of g2");
  const std::size_t n = study.levels.sample_count();
  for (std::size_t s = 0; s < n; ++s) study.levels.values.push_back(2 * study.levels.values[2 * n + s]);
  study.regulators = {0, 1, 2, 3};
  const evidence::PairScores free = evidence::slope_correlation(study, options);
  EXPECT_EQ(free.at(3, 2), 0.0);
  EXPECT_NEAR(free.at(3, 0), free.at(2, 0), 1e-12);
  options.self_term = model::SelfTerm::penalised;
  const evidence::PairScores penalised = evidence::slope_correlation(study, options);
  EXPECT_EQ(penalised.at(2, 2), 0.0);
  EXPECT_GT(penalised.at(3, 2), 0.5);
}

TEST(SlopeCorrelation, TheFitsFaults) {
  model::StudyData study = three_genes();
  study.targets = {0, 5};
  EXPECT_THROW(evidence::slope_correlation(study, model::FitOptions{}), std::invalid_argument);
}

}  // namespace
