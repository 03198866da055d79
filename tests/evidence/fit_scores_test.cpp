// A fit read as per-pair evidence: its scaled sizes land on their pairs, and
// the self term and regulators outside the study's list are no pairs.
#include "evidence/fit_scores.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(FitScores, ScaledSizesLandOnTheirPairs) {
  model::StudyData study;
  study.regulators = {2, 0};
  study.targets = {0, 1};
  model::FitResult fit;
  fit.genes.resize(2);
  fit.genes[0].target = 0;
  fit.genes[0].strengths = {{2, -1.5, 0.4}, {0, 0.2, 0.9}};  // 0's own level (self term) is no pair
  fit.genes[1].target = 1;
  fit.genes[1].strengths = {{0, 2.0, 0.7}, {3, 1.0, 0.5}};  // gene 3 is not a regulator of the study
  const evidence::PairScores scores = evidence::fit_scores(fit, study);
  EXPECT_EQ(scores.regulators, study.regulators);
  EXPECT_EQ(scores.targets, study.targets);
  EXPECT_EQ(scores.values, (std::vector<double>{0.4, 0.0, 0.0, 0.7}));  // 2 -> 0, 2 -> 1, 0 -> 0, 0 -> 1
  fit.genes.pop_back();
  EXPECT_THROW(evidence::fit_scores(fit, study), std::invalid_argument);
}

// A path fit's pairs by the score asked for, with the same pairs passed over.
TEST(FitScores, PathScoresTakeTheKeyAskedFor) {
  model::StudyData study;
  study.regulators = {2, 0};
  study.targets = {0, 1};
  std::vector<model::GenePath> genes(2);
  genes[0].fit.target = 0;
  genes[0].pairs = {{2, 0.5, 0.3, -1.5, 0.4}, {0, 0.9, 1.0, 0.2, 0.9}};  // 0 -> 0 is the self term
  genes[1].fit.target = 1;
  genes[1].pairs = {{0, 0.25, 0.75, 0, 0}, {3, 1.0, 1.0, 1.0, 0.5}};  // gene 3 is not a regulator
  EXPECT_EQ(evidence::path_scores(genes, study, &model::PathPair::entry_ratio).values,
            (std::vector<double>{0.5, 0.0, 0.0, 0.25}));
  EXPECT_EQ(evidence::path_scores(genes, study, &model::PathPair::stability).values,
            (std::vector<double>{0.3, 0.0, 0.0, 0.75}));
  genes.pop_back();
  EXPECT_THROW(evidence::path_scores(genes, study, &model::PathPair::stability), std::invalid_argument);
}

}  // namespace
