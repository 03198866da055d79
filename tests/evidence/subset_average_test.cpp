// The subset average: each regulator's posterior probability over the small
// least-squares models of two sets of free terms, against values computed
// independently (numpy least squares of every model on the same numbers);
// on courses simulated from a known network the true regulators stand out;
// the faults it refuses.
#include "evidence/subset_average.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/phase_covariates.hpp"
#include "support/course_study.hpp"

namespace {

// Four genes over two courses of six time points (0 to 5); every gene a
// regulator and a target.
model::StudyData four_genes() {
  return testing_support::course_study({
      {{1.0, 0.2, 1.7, 0.4, 1.1, 0.6}, {0.3, 1.5, 0.8, 1.9, 0.1, 1.2}},
      {{0.5, 0.9, 0.4, 1.3, 0.7, 1.0}, {1.2, 0.6, 1.4, 0.2, 0.9, 0.5}},
      {{2.0, 1.6, 1.9, 1.1, 1.5, 1.2}, {0.8, 1.3, 0.7, 1.6, 1.0, 1.8}},
      {{0.9, 1.4, 0.6, 1.2, 1.7, 0.8}, {1.1, 0.4, 1.6, 0.9, 1.3, 0.7}},
  });
}

model::StudyData with_phases(model::StudyData study, double until) {
  study.covariates = model::phase_covariates(study.levels.sample_count(), study.series, until);
  return study;
}

model::FitOptions free_decay() {
  model::FitOptions options;
  options.intercept = true;
  options.self_term = model::SelfTerm::free;
  return options;
}

TEST(SubsetAverage, PosteriorProbabilitiesOfEveryModel) {
  struct Case {
    const char* what;
    std::size_t candidates, largest;
    double penalty;
    std::vector<double> expected;  // regulator-major, self pairs 0
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"every regulator, models of up to three", 10, 3, 1.5,
       {0, 0.232600816726, 0.536908960767, 0.219956832541, 0.409030414096, 0, 0.213613876445, 0.224432873147,
        0.508290799280, 0.201282334309, 0, 0.209520324181, 0.299634421152, 0.448080108718, 0.476418751411, 0}},
      {"two screened in, models of one", 2, 1, 1.0,
       {0, 0, 0.323624678001, 0.171941817667, 0, 0, 0, 0.121623980179, 0.668568100433, 0.118143675287, 0, 0,
        0.132252045896, 0.500407255622, 0.367732534468, 0}},
  };
  // clang-format on
  const model::StudyData plain = four_genes();
  const model::StudyData phased = with_phases(plain, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    evidence::SubsetAverageOptions average;
    average.candidates = c.candidates;
    average.largest = c.largest;
    average.penalty = c.penalty;
    average.threads = 2;
    const evidence::PairScores scores = evidence::subset_average({&phased, &plain}, free_decay(), average);
    ASSERT_EQ(scores.values.size(), c.expected.size());
    for (std::size_t k = 0; k < c.expected.size(); ++k) EXPECT_NEAR(scores.values[k], c.expected[k], 1e-9) << k;
  }
}

// g2' = 0.8 g0 - 0.5 g2 and g3' = -0.6 g1 - 0.4 g3 over four courses of 21
// points with a little noise; g0, g1 and g4 wander at random; each course
// pushes one gene's slope while t < 10.
model::StudyData simulated() {
  std::mt19937 random(11);
  std::normal_distribution<double> noise(0.0, 0.02), walk(0.0, 0.3);
  model::StudyData study;
  study.levels.genes = {"g0", "g1", "g2", "g3", "g4"};
  std::vector<std::vector<double>> level(5);
  for (std::size_t c = 0; c < 4; ++c) {
    model::TimeSeries course{std::string(1, static_cast<char>('A' + c)), {}, {}};
    std::vector<double> x = {1.0, 1.0, 1.6, -1.5, 0.5};
    for (std::size_t t = 0; t < 21; ++t) {
      course.samples.push_back(study.levels.samples.size());
      course.times.push_back(static_cast<double>(t));
      study.levels.samples.push_back(course.name + std::to_string(t));
      for (std::size_t g = 0; g < 5; ++g) level[g].push_back(x[g]);
      std::vector<double> slope = {walk(random), walk(random), 0.8 * x[0] - 0.5 * x[2], -0.6 * x[1] - 0.4 * x[3],
                                   walk(random)};
      if (t < 10) slope[c % 5] += 0.5;
      for (std::size_t g = 0; g < 5; ++g) x[g] += slope[g] + noise(random);
    }
    study.series.push_back(course);
  }
  for (const auto& gene : level) study.levels.values.insert(study.levels.values.end(), gene.begin(), gene.end());
  study.regulators = study.targets = {0, 1, 2, 3, 4};
  return study;
}

TEST(SubsetAverage, TheTrueRegulatorsStandOut) {
  const model::StudyData plain = simulated();
  const model::StudyData phased = with_phases(plain, 10);
  const evidence::PairScores scores = evidence::subset_average({&phased, &plain}, free_decay());
  EXPECT_GT(scores.at(0, 2), 0.99);
  EXPECT_GT(scores.at(1, 3), 0.99);
  for (std::size_t r : {1, 3, 4}) EXPECT_LT(scores.at(r, 2), 0.2) << r;
  for (std::size_t r : {0, 2, 4}) EXPECT_LT(scores.at(r, 3), 0.2) << r;
}

TEST(SubsetAverage, RefusesWhatItCannotAverage) {
  const model::StudyData plain = four_genes();
  model::StudyData other = plain;
  other.levels.values[3] += 1;
  evidence::SubsetAverageOptions zero_penalty;
  zero_penalty.penalty = 0;
  EXPECT_THROW(evidence::subset_average({}, free_decay()), std::invalid_argument);
  EXPECT_THROW(evidence::subset_average({&plain, &other}, free_decay()), std::invalid_argument);
  EXPECT_THROW(evidence::subset_average({&plain}, free_decay(), zero_penalty), std::invalid_argument);
}

}  // namespace
