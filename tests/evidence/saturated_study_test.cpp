// The saturated study: each regulator's copy holds x / (k + x) with k the
// median of its levels, a regulator with a level that is not positive keeps
// its levels, targets and their slopes are untouched, a copy never explains
// its own original, and scores go back onto the original regulators.
#include "evidence/saturated_study.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "evidence/slope_correlation.hpp"
#include "model/fit.hpp"
#include "support/course_study.hpp"

namespace {

// g0 positive (median 2.25 of 1, 2, 4, 3, 0.5, 2.5, 3.5, 1.5), g1 with a
// negative level, g2 positive; two courses of four points.
model::StudyData three_genes() {
  model::StudyData study = testing_support::course_study({
      {{1.0, 2.0, 4.0, 3.0}, {0.5, 2.5, 3.5, 1.5}},
      {{-1.0, 0.5, 0.2, 0.7}, {0.9, 0.3, 1.1, 0.4}},
      {{0.5, 1.0, 1.7, 2.0}, {1.2, 0.8, 1.9, 1.4}},
  });
  study.regulators = {0, 1};
  study.targets = {0, 1, 2};
  study.penalty_factors = {{1, 2, 3.0}};
  return study;
}

TEST(SaturatedStudy, CopiesTheRegulatorsThroughTheirSaturation) {
  const model::StudyData study = three_genes();
  const model::StudyData out = evidence::saturated_study(study);
  ASSERT_EQ(out.levels.gene_count(), 5u);
  EXPECT_EQ(out.regulators, (std::vector<std::size_t>{3, 4}));
  EXPECT_EQ(out.targets, study.targets);
  for (std::size_t g = 0; g < 3; ++g)
    for (std::size_t s = 0; s < 8; ++s) EXPECT_EQ(out.levels.at(g, s), study.levels.at(g, s));
  const double k = 2.25;  // (2 + 2.5) / 2
  const double g0[8] = {1.0, 2.0, 4.0, 3.0, 0.5, 2.5, 3.5, 1.5};
  for (std::size_t s = 0; s < 8; ++s) {
    EXPECT_DOUBLE_EQ(out.levels.at(3, s), g0[s] / (k + g0[s])) << s;
    EXPECT_EQ(out.levels.at(4, s), study.levels.at(1, s)) << s;  // a negative level: kept as it is
  }
  // The study's factor carried over to the copy; each copy left out of its own original's fit.
  ASSERT_EQ(out.penalty_factors.size(), 3u);
  EXPECT_EQ(out.penalty_factors[0].regulator, 4u);
  EXPECT_EQ(out.penalty_factors[0].target, 2u);
  EXPECT_EQ(out.penalty_factors[0].factor, 3.0);
  EXPECT_TRUE(std::isinf(out.penalty_factors[1].factor));
  EXPECT_EQ(out.penalty_factors[1].regulator, 3u);
  EXPECT_EQ(out.penalty_factors[1].target, 0u);
}

TEST(SaturatedStudy, ScoresGoBackOntoTheOriginalRegulators) {
  const model::StudyData study = three_genes();
  const model::StudyData out = evidence::saturated_study(study);
  model::FitOptions options;
  options.intercept = true;
  options.self_term = model::SelfTerm::free;
  const evidence::PairScores scores =
      evidence::on_original_regulators(evidence::slope_correlation(out, options), study);
  EXPECT_EQ(scores.regulators, study.regulators);
  EXPECT_EQ(scores.at(0, 0), 0);  // g0 -> g0 is a self pair again
  EXPECT_EQ(scores.at(1, 1), 0);
  EXPECT_GT(scores.at(0, 1) + scores.at(0, 2) + scores.at(1, 0) + scores.at(1, 2), 0);
  // The fit never gives g0's copy a strength in g0's own fit.
  const model::FitResult fit = model::fit_study(out, options);
  for (const model::Strength& s : fit.genes[0].strengths) EXPECT_NE(s.regulator, 3u);
  model::StudyData other = study;
  other.regulators = {0};
  EXPECT_THROW(evidence::on_original_regulators(scores, other), std::invalid_argument);
}

}  // namespace
