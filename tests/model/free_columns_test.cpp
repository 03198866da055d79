// Free columns that the earlier free columns span are left out of a fit,
// with the reason; levels, covariates and slopes too large for the sums over
// the rows are refused.
#include "model/free_columns.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/design.hpp"
#include "model/fit.hpp"
#include "model/path_fit.hpp"
#include "model/phase_covariates.hpp"

namespace {

// Each case offers one column to a basis that already holds the intercept, phase a and ramp. An
// empty result means the column was kept; a text says which of the earlier columns span it.
TEST(FreeColumnBasis, SaysWhatSpansADependentColumn) {
  // Six rows: course a rows 0-2, course b rows 3-5.
  const std::vector<double> ones(6, 1.0);
  const std::vector<double> phase_a = {1, 1, 1, 0, 0, 0};
  // Equals the intercept minus phase a. It is never added to the basis beforehand, only offered as
  // a case.
  const std::vector<double> phase_b = {0, 0, 0, 1, 1, 1};
  const std::vector<double> ramp = {0, 1, 2, 3, 4, 5};
  struct Case {
    std::vector<double> values;
    std::optional<std::string> reason;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {{0, 0, 0, 0, 0, 0}, "zero over the fitted rows"},
      {{2, 2, 2, 2, 2, 2}, "constant over the fitted rows"},
      {phase_b, "a combination of the intercept and phase a over the fitted rows"},
      {{0, -3, -6, -9, -12, -15}, "a multiple of ramp over the fitted rows"},
      {{1, 2, 3, 3, 4, 5 + 1e-6}, std::nullopt},  // ramp + phase a, and a little more than rounding
      {{1, 2, 3, 3, 4, 5}, "a combination of phase a and ramp over the fitted rows"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // A new basis for each case, since a column that is kept would join the span the next case is
    // judged against.
    model::FreeColumnBasis basis(6);
    ASSERT_FALSE(basis.add(ones.data(), "the intercept"));
    ASSERT_FALSE(basis.add(phase_a.data(), "phase a"));
    ASSERT_FALSE(basis.add(ramp.data(), "ramp"));
    // The reason names only the columns that take part: phase b is 1 - phase a, so ramp is not
    // mentioned, and -3 times ramp is a multiple of ramp alone.
    EXPECT_EQ(basis.add(c.values.data(), "x"), c.reason) << c.values[5];
    // The three starting columns, plus x itself when no reason was given.
    EXPECT_EQ(basis.kept(), c.reason ? 3u : 4u);
  }
}

// Three courses of three genes at times 0..4, every course perturbed until
// past its last point (time 10): the phase indicators sum to the intercept.
model::StudyData courses_perturbed_throughout() {
  // clang-format off
  const double levels[3][3][5] = {
      {{0.4, 0.7, 0.5, 0.9, 0.6}, {1.2, 0.8, 1.1, 0.7, 1.0}, {0.3, 0.5, 0.2, 0.6, 0.4}},
      {{0.9, 0.6, 0.8, 0.5, 0.7}, {0.6, 1.0, 0.7, 1.1, 0.9}, {0.8, 0.4, 0.7, 0.3, 0.5}},
      {{0.2, 0.5, 0.9, 0.4, 0.8}, {1.0, 0.6, 0.9, 1.3, 0.8}, {0.5, 0.9, 0.4, 0.7, 0.2}},
  };
  // clang-format on
  model::StudyData study;
  study.levels.genes = {"G1", "G2", "G3"};
  // Levels lie gene after gene, 15 samples each, so gene g in sample s is at g * 15 + s.
  study.levels.values.assign(3 * 15, 0.0);
  for (std::size_t c = 0; c < 3; ++c) {
    model::TimeSeries course{std::to_string(c + 1), {}, {}};
    for (std::size_t t = 0; t < 5; ++t) {
      // Samples are numbered through the courses: course index 1 at time 2 is sample 7, named
      // "2:2".
      const std::size_t sample = c * 5 + t;
      course.samples.push_back(sample);
      course.times.push_back(static_cast<double>(t));
      study.levels.samples.push_back(course.name + ":" + std::to_string(t));
      for (std::size_t g = 0; g < 3; ++g) study.levels.values[g * 15 + sample] = levels[c][g][t];
    }
    study.series.push_back(course);
  }
  study.regulators = {0, 1, 2};
  study.targets = {0, 1, 2};
  // Comes after the courses are filled in, as the phases are made from them, one covariate per
  // course.
  model::add_phase_covariates(study, 10);
  return study;
}

// The free self term puts a gene's own level among the unpenalised columns of its fit, where it
// can depend on the intercept and the covariates.
model::FitOptions intercept_and_free_decay() {
  model::FitOptions options;
  options.intercept = true;
  options.self_term = model::SelfTerm::free;
  options.lambda_ratio = 0.2;
  return options;
}

// Phase 3 is 1 - phase 1 - phase 2, so the last phase is the one to go. The columns are shared by
// the three targets, yet the warning comes once. The strength stays in its place in the result, as
// 0.
TEST(FreeColumns, PhasesThatSumToTheInterceptLeaveOutTheLastOne) {
  const model::StudyData study = courses_perturbed_throughout();
  for (const bool scale : {false, true}) {
    model::FitOptions options = intercept_and_free_decay();
    options.scale = scale;
    const model::FitResult fit = model::fit_study(study, options);
    EXPECT_TRUE(fit.all_optimal()) << "scale " << scale;
    ASSERT_EQ(fit.warnings.size(), 1u);
    EXPECT_EQ(fit.warnings[0],
              "covariate phase 3 is a combination of the intercept, phase 1 and phase 2 over the fitted rows: "
              "left out of every fit");
    for (const model::GeneFit& gene : fit.genes) EXPECT_EQ(gene.covariate_strengths.at(2), 0.0);
  }
}

TEST(FreeColumns, AFreeSelfTermThatTheSharedColumnsSpanIsLeftOutOfItsOwnFit) {
  // G3 holds one level per course: its own level is the phases' combination.
  model::StudyData study = courses_perturbed_throughout();
  // Over the rows this level is 0.5 - 0.2 * phase 1 + 0.3 * phase 2, which gives 0.3, 0.8 and 0.5
  // in the three courses.
  const double per_course[3] = {0.3, 0.8, 0.5};
  for (std::size_t s = 0; s < 15; ++s) study.levels.values[2 * 15 + s] = per_course[s / 5];
  // G3 is no longer a regulator, so its level enters as its own decay term and not as a regressor
  // of G1 or G2.
  study.regulators = {0, 1};
  const model::FitResult fit = model::fit_study(study, intercept_and_free_decay());
  EXPECT_TRUE(fit.all_optimal());
  // The first warning is again the one for phase 3. With that phase gone, the second can name only
  // the intercept, phase 1 and phase 2.
  ASSERT_EQ(fit.warnings.size(), 2u);
  EXPECT_EQ(fit.warnings[1],
            "target G3: its own level is a combination of the intercept, phase 1 and phase 2 over the fitted rows "
            "and is left out of its fit");
  EXPECT_EQ(fit.genes[2].self_strength, 0.0);
}

// Which columns depend on one another is a matter of the rows fitted: with fewer rows, columns
// that are independent over the whole study may become dependent, for instance a phase whose
// course has no row left is zero.
TEST(FreeColumns, SubsamplesOfThePathAreOptimalToo) {
  const model::StudyData study = courses_perturbed_throughout();
  model::PathOptions path;
  path.weights = 5;
  model::StabilityOptions stability;
  stability.subsamples = 10;
  for (const bool intervals : {false, true}) {
    stability.intervals = intervals;
    const model::PathFitResult result = model::stability_ranking(study, intercept_and_free_decay(), path, stability);
    EXPECT_EQ(result.counts.not_optimal, 0u) << "intervals " << intervals;
  }
  model::SelectionOptions selection;
  selection.folds = 3;
  EXPECT_EQ(model::select_by_cv(study, intercept_and_free_decay(), path, selection).counts.not_optimal, 0u);
}

// The bound leaves room for sums: 1e150 squared is 1e300, well under the largest double of about
// 1.8e308. In the slope case every level is ordinary, but (0.7 - 0.4) / 1e-300 gives 3e299.
TEST(LevelBound, ValuesWhoseProductsOverflowAreRefusedNamingGeneAndSample) {
  struct Case {
    const char* what;
    void (*change)(model::StudyData&);
    // Only the start of the message is compared, so the later cases leave out the sentence about
    // the bound.
    const char* message_start;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"level", [](model::StudyData& s) { s.levels.values[1 * 15 + 3] = 1e308; },
       "the level of gene G2 in sample 1:3 is 1e+308: the fit takes levels, covariate values and slopes of magnitude "
       "at most 1e+150"},
      {"every level x 1e300", [](model::StudyData& s) { for (double& v : s.levels.values) v *= 1e300; },
       "the level of gene G1 in sample 1:0 is 4e+299"},
      {"covariate", [](model::StudyData& s) { s.covariates.values[15 + 7] = -1e200; },
       "covariate phase 2 in sample 2:2 is -1e+200"},
      {"slope over a short interval", [](model::StudyData& s) { s.series[0].times[1] = 1e-300; },
       "the slope of gene G1 from sample 1:0 to sample 1:1 is 3e+299"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Built anew for each case, because the change is made in place.
    model::StudyData study = courses_perturbed_throughout();
    c.change(study);
    try {
      model::fit_study(study, intercept_and_free_decay());
      ADD_FAILURE() << c.what << ": not refused";
    } catch (const std::invalid_argument& error) {
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test.
      EXPECT_EQ(std::string(error.what()).rfind(c.message_start, 0), 0u) << c.what << ": " << error.what();
    }
  }
  // Within the bound the study is fitted, every strength and size finite.
  model::StudyData study = courses_perturbed_throughout();
  // The largest level is 1.3, so values reach 1.3e149 and their squares about 1.7e298, still
  // finite when summed over the rows.
  for (double& v : study.levels.values) v *= 1e149;
  for (const model::GeneFit& gene : model::fit_study(study, intercept_and_free_decay()).genes) {
    for (const model::Strength& s : gene.strengths)
      EXPECT_TRUE(std::isfinite(s.strength) && std::isfinite(s.scaled_size)) << s.strength << " " << s.scaled_size;
  }
}

}  // namespace
