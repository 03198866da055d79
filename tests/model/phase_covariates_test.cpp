// Phase covariates: one indicator per time course while its perturbation
// acts; in a fit each course's push on a gene is taken up by that course's
// indicator, from the interval's start.
#include "model/phase_covariates.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "model/fit.hpp"

namespace {

TEST(PhaseCovariates, OneIndicatorPerCourseBeforeTheRelease) {
  // Samples 0-2 course a (times 0, 5, 10), 3-4 course b (times 2, 20),
  // sample 5 in no course; the release at time 10.
  const std::vector<model::TimeSeries> series = {{"a", {0, 1, 2}, {0, 5, 10}}, {"b", {4, 3}, {2, 20}}};
  const model::Covariates c = model::phase_covariates(6, series, 10);
  EXPECT_EQ(c.names, (std::vector<std::string>{"phase a", "phase b"}));
  EXPECT_EQ(c.values, (std::vector<double>{1, 1, 0, 0, 0, 0,     // a: time 10 is the release, not before it
                                           0, 0, 0, 0, 1, 0}));  // b: sample 4 at time 2, sample 3 at 20
  EXPECT_TRUE(model::phase_covariates(3, {}, 10).values.empty());
}

TEST(PhaseCovariates, AddedAfterTheStudysOwnCovariates) {
  // Courses 1 (samples 0-1) and 2 (samples 2-4) at times 0, 10, 20; a
  // perturbation until time 10.
  model::StudyData study;
  study.levels.genes = {"G1"};
  study.levels.samples = {"1:1", "1:2", "2:1", "2:2", "2:3"};
  study.levels.values.assign(5, 1.0);
  study.series = {{"1", {0, 1}, {0, 10}}, {"2", {2, 3, 4}, {0, 10, 20}}};
  study.covariates = {{"perturbed"}, {1, 0, 1, 1, 0}};
  model::add_phase_covariates(study, 10);
  EXPECT_EQ(study.covariates.names, (std::vector<std::string>{"perturbed", "phase 1", "phase 2"}));
  EXPECT_EQ(study.covariates.values, (std::vector<double>{1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0}));
}

TEST(PhaseCovariates, EachCoursesPushIsTakenUpByItsOwnIndicator) {
  // Target g1's slope over each interval is 0.5 x g0 at the interval's start,
  // plus a push of 2 in course a and -1 in course b over the intervals that
  // start before time 3 (the push ends at the release). Noise-free: the L1
  // fit at weight 0 is exact and gives back the pushes and the strength.
  const double push[2] = {2.0, -1.0};
  const double g0[2][6] = {{1.0, 0.2, 1.7, 0.4, 1.1, 0.6}, {0.3, 1.5, 0.8, 1.9, 0.1, 1.2}};
  model::StudyData study;
  study.levels.genes = {"g0", "g1"};
  std::vector<double> g1_levels;
  for (std::size_t c = 0; c < 2; ++c) {
    model::TimeSeries course{c == 0 ? "a" : "b", {}, {}};
    double level = 1;
    for (std::size_t t = 0; t < 6; ++t) {
      course.samples.push_back(study.levels.samples.size());
      course.times.push_back(static_cast<double>(t));
      study.levels.samples.push_back(course.name + std::to_string(t));
      g1_levels.push_back(level);
      level += 0.5 * g0[c][t] + (t < 3 ? push[c] : 0.0);
    }
    study.series.push_back(course);
  }
  for (const auto& course : g0) study.levels.values.insert(study.levels.values.end(), course, course + 6);
  study.levels.values.insert(study.levels.values.end(), g1_levels.begin(), g1_levels.end());
  study.regulators = {0};
  study.targets = {1};
  study.covariates = model::phase_covariates(study.levels.sample_count(), study.series, 3);

  model::FitOptions options;
  options.lambda = 0;
  options.self_term = model::SelfTerm::excluded;
  const model::GeneFit fit = model::fit_study(study, options).genes.at(0);
  ASSERT_EQ(fit.strengths.size(), 1u);
  EXPECT_NEAR(fit.strengths[0].strength, 0.5, 1e-9);
  ASSERT_EQ(fit.covariate_strengths.size(), 2u);
  EXPECT_NEAR(fit.covariate_strengths[0], 2.0, 1e-9);
  EXPECT_NEAR(fit.covariate_strengths[1], -1.0, 1e-9);
  EXPECT_NEAR(fit.objective, 0.0, 1e-9);
}

}  // namespace

namespace {

// One course of 11 time points (0 .. 10) of two genes: g0 pushed by `push`
// until `release`, decaying at rate 0.3 (Euler steps of 1), g1 a slow
// drift that no switch explains.
model::TimeSeries pushed_course(model::StudyData& study, const std::string& name, double push, double release) {
  model::TimeSeries course{name, {}, {}};
  double g0 = 1, g1 = 0.5;
  for (int t = 0; t <= 10; ++t) {
    course.samples.push_back(study.levels.samples.size());
    course.times.push_back(t);
    study.levels.samples.push_back(name + std::to_string(t));
    study.levels.values.push_back(g0);
    study.levels.values.push_back(g1);
    g0 += (t < release ? push : 0.0) - 0.3 * g0;
    g1 += 0.01 * t;
  }
  return course;
}

// The levels as LevelMatrix holds them, gene-major, from sample-major values.
void to_gene_major(model::StudyData& study) {
  const std::size_t samples = study.levels.samples.size();
  std::vector<double> by_gene(study.levels.values.size());
  for (std::size_t s = 0; s < samples; ++s) {
    for (std::size_t g = 0; g < 2; ++g) by_gene[g * samples + s] = study.levels.values[s * 2 + g];
  }
  study.levels.values = by_gene;
}

}  // namespace

TEST(PhaseCovariates, TheEstimatedSwitchIsEachCoursesRelease) {
  model::StudyData study;
  study.levels.genes = {"g0", "g1"};
  study.series.push_back(pushed_course(study, "a", 2.0, 6));
  study.series.push_back(pushed_course(study, "b", -1.5, 4));
  study.series.push_back(pushed_course(study, "c", 0.8, 8));
  to_gene_major(study);
  EXPECT_EQ(model::switch_times(study, {}), (std::vector<double>{6, 4, 8}));
  EXPECT_EQ(model::switch_times(study, 5.0), (std::vector<double>{5, 5, 5}));

  model::add_phase_covariates(study, {});
  ASSERT_EQ(study.covariates.names.size(), 3u);
  const std::vector<double>& v = study.covariates.values;
  const std::size_t n = study.levels.sample_count();
  EXPECT_EQ(std::count(v.begin(), v.begin() + n, 1.0), 6);  // a: times 0 .. 5
  EXPECT_EQ(v[5], 1.0);
  EXPECT_EQ(v[6], 0.0);
  EXPECT_EQ(std::count(v.begin() + n, v.begin() + 2 * n, 1.0), 4);  // b: times 0 .. 3
  EXPECT_EQ(std::count(v.begin() + 2 * n, v.end(), 1.0), 8);        // c: times 0 .. 7
}

TEST(PhaseCovariates, ACourseTooShortForASwitchTakesAnOffset) {
  // Four time points leave no interval with two on either side.
  model::StudyData study;
  study.levels.genes = {"g0"};
  study.levels.samples = {"0", "1", "2", "3"};
  study.levels.values = {1.0, 3.0, 2.0, 2.5};
  study.series = {{"a", {0, 1, 2, 3}, {0, 1, 2, 3}}};
  EXPECT_TRUE(std::isinf(model::estimated_switch_time(study.levels, study.series[0])));
  model::add_phase_covariates(study, {});
  EXPECT_EQ(study.covariates.values, (std::vector<double>{1, 1, 1, 1}));
}

namespace {

// Noise of sd about `sd` from a fixed linear congruential sequence, the same
// on every platform.
struct Jitter {
  std::uint64_t state = 12345;
  double operator()(double sd) {
    double sum = 0;
    for (int k = 0; k < 12; ++k) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      sum += static_cast<double>(state >> 11) / 9007199254740992.0;
    }
    return sd * (sum - 6);
  }
};

// One course of 21 time points (0 .. 20) of three genes measured with noise:
// g0 pushed by 1 until `release` (never released when it is past the
// course), g1 relaxing from 2 to its rest at 0.5, g2 silent at 0 (no noise:
// the floor of the levels), all in units of 1 / `scale`. Each decays at
// rate 0.3 (Euler steps of 1).
model::StudyData noisy_course(double release, double scale) {
  model::StudyData study;
  study.levels.genes = {"g0", "g1", "g2"};
  model::TimeSeries course{"a", {}, {}};
  std::vector<double> g0, g1;
  double x0 = 1, x1 = 2;
  Jitter jitter;
  for (int t = 0; t <= 20; ++t) {
    course.samples.push_back(static_cast<std::size_t>(t));
    course.times.push_back(t);
    study.levels.samples.push_back(std::to_string(t));
    g0.push_back(scale * (x0 + jitter(0.05)));
    g1.push_back(scale * (x1 + jitter(0.05)));
    x0 += (t < release ? 1.0 : 0.0) + 0.3 * (1 - x0);
    x1 += 0.3 * (0.5 - x1);
  }
  study.levels.values = g0;
  study.levels.values.insert(study.levels.values.end(), g1.begin(), g1.end());
  study.levels.values.resize(3 * g0.size(), 0.0);
  study.series = {course};
  return study;
}

}  // namespace

TEST(PhaseCovariates, ASwitchIsTakenOnlyWhereItStandsOut) {
  // A release turns g0 round at a level no constant and decay follow; a push
  // held to the end is a move to another rest, which they follow, and the
  // course takes an offset. Neither answer depends on the levels' unit.
  struct Case {
    const char* name;
    double release;
    double expected;
  };
  const double offset = std::numeric_limits<double>::infinity();
  for (const Case& c :
       {Case{"released at 8", 8, 8}, Case{"released at 14", 14, 14}, Case{"never released", 99, offset}}) {
    for (const double scale : {1.0, 1e-3, 1e3}) {
      const model::StudyData study = noisy_course(c.release, scale);
      EXPECT_EQ(model::estimated_switch_time(study.levels, study.series[0]), c.expected)
          << c.name << ", levels scaled by " << scale;
    }
  }
}
