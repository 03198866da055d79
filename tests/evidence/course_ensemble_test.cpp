// The course ensemble: on courses simulated from a known network whose
// perturbation pushes other genes in each course, the true edges lead the
// combined ranking; a study without courses is refused.
#include "evidence/course_ensemble.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Six genes (a to f, read g0 to g5 below) over four courses of 21 points (times 0 to 20, the push before
// 10): g0 and g1 wander at random; g2' = 0.8 g0 - 0.5 g2, g3' = -0.6 g1 -
// 0.4 g3, g4' = 0.7 g2 - 0.5 g4 (Euler steps of 1 with a little noise), g5
// is noise. Each course pushes one gene's slope by +0.5 while it lasts.
model::StudyData cascade() {
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 0.02), walk(0.0, 0.3);
  const std::size_t genes = 6, courses = 4, points = 21;
  model::StudyData study;
  for (std::size_t g = 0; g < genes; ++g) study.levels.genes.push_back(std::string(1, static_cast<char>('a' + g)));
  std::vector<std::vector<double>> level(genes);
  for (std::size_t c = 0; c < courses; ++c) {
    model::TimeSeries course{std::string(1, static_cast<char>('A' + c)), {}, {}};
    std::vector<double> x = {1.0, 1.0, 1.6, -1.5, 2.2, 0.5};
    const std::size_t pushed = 2 + c % 3;
    for (std::size_t t = 0; t < points; ++t) {
      course.samples.push_back(study.levels.samples.size());
      course.times.push_back(static_cast<double>(t));
      study.levels.samples.push_back(course.name + std::to_string(t));
      for (std::size_t g = 0; g < genes; ++g) level[g].push_back(x[g]);
      std::vector<double> slope = {
          walk(random), walk(random), 0.8 * x[0] - 0.5 * x[2], -0.6 * x[1] - 0.4 * x[3], 0.7 * x[2] - 0.5 * x[4],
          walk(random)};
      if (t < 10) slope[pushed] += 0.5;
      for (std::size_t g = 0; g < genes; ++g) x[g] += slope[g] + noise(random);
    }
    study.series.push_back(course);
  }
  for (const auto& gene : level) study.levels.values.insert(study.levels.values.end(), gene.begin(), gene.end());
  for (std::size_t g = 0; g < genes; ++g) {
    study.regulators.push_back(g);
    study.targets.push_back(g);
  }
  return study;
}

TEST(CourseEnsemble, TheTrueEdgesLead) {
  evidence::CourseEnsembleOptions options;
  options.perturbed_until = 10;
  options.threads = 1;
  const evidence::PairScores scores = evidence::course_ensemble(cascade(), options);
  std::vector<double> others;
  for (std::size_t r = 0; r < 6; ++r)
    for (std::size_t t = 0; t < 6; ++t)
      if (!(r == 0 && t == 2) && !(r == 1 && t == 3) && !(r == 2 && t == 4)) others.push_back(scores.at(r, t));
  const double best_other = *std::max_element(others.begin(), others.end());
  EXPECT_GT(scores.at(0, 2), best_other);
  EXPECT_GT(scores.at(1, 3), best_other);
  EXPECT_GT(scores.at(2, 4), best_other);
}

TEST(CourseEnsemble, NeedsTimeCourses) {
  model::StudyData study = cascade();
  study.series.clear();
  EXPECT_THROW(evidence::course_ensemble(study, {}), std::invalid_argument);
  study = cascade();
  evidence::CourseEnsembleOptions options;
  options.lambda_ratio = 1.5;
  EXPECT_THROW(evidence::course_ensemble(study, options), std::invalid_argument);
}

}  // namespace
