// Choosing along the path: cross-validated weights and stability scores are
// deterministic for a seed, do not depend on the threads, and find a planted
// edge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <random>
#include <vector>

#include "model/path_fit.hpp"
#include "model/ranked_path.hpp"
#include "model/row_groups.hpp"
#include "tests/model/random_study.hpp"

namespace {

// Steady state (series 0) or time courses of `points` samples: four
// regulators of random levels and one target, whose level (or slope) is
// 2 x regulator 0 plus small noise; regulators 1 to 3 have no effect.
model::StudyData planted_study(std::size_t series, std::size_t points, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> level(0.0, 2.0);
  std::uniform_real_distribution<double> noise(-0.05, 0.05);
  // With no series, points is itself the sample count. Otherwise 20 courses of 10 points give 200
  // samples, as many as the steady state with 200 points, but only 20 x 9 = 180 intervals between
  // them.
  const std::size_t samples = series == 0 ? points : series * points;
  model::StudyData study;
  study.levels.genes = {"r0", "r1", "r2", "r3", "target"};
  for (std::size_t s = 0; s < samples; ++s) study.levels.samples.push_back(model_testing::numbered("s", s));
  // The table must have its full size before the accessor below writes into it, since that one
  // indexes and never grows it.
  study.levels.values.assign(5 * samples, 0.0);
  // Levels are stored gene after gene: with 200 samples, at(4, 3) is values[803].
  auto at = [&](std::size_t g, std::size_t s) -> double& { return study.levels.values[g * samples + s]; };
  for (std::size_t g = 0; g < 4; ++g)
    for (std::size_t s = 0; s < samples; ++s) at(g, s) = level(random);
  if (series == 0) {
    // The target is computed from regulator 0's finished row, so this has to follow the loop that
    // draws the regulators.
    for (std::size_t s = 0; s < samples; ++s) at(4, s) = 2 * at(0, s) + noise(random);
  } else {
    for (std::size_t k = 0; k < series; ++k) {
      model::TimeSeries course;
      course.name = model_testing::numbered("c", k);
      double x = 1;
      for (std::size_t t = 0; t < points; ++t) {
        // Courses lie one after another in the table: with 10 points, course 2 at point 3 is
        // sample 23.
        const std::size_t s = k * points + t;
        course.samples.push_back(s);
        course.times.push_back(static_cast<double>(t));
        // The level is stored before the step is added, so the regulator's level at an interval's
        // start drives the change up to the next sample. With r0 = 0.5 and noise 0.01 at time 0,
        // the target goes from 1 to 2.01. The step after the last point is dropped, as every
        // course starts again at 1.
        at(4, s) = x;
        x += 2 * at(0, s) + noise(random);  // slope over a unit interval
      }
      study.series.push_back(course);
    }
  }
  study.regulators = {0, 1, 2, 3};
  study.targets = {4};
  return study;
}

// A regulator missing from the gene's pairs counts as 0, so one that is not listed at all still
// passes an upper bound on its score.
double stability_of(const model::GenePath& gene, std::size_t regulator) {
  for (const model::PathPair& pair : gene.pairs)
    if (pair.regulator == regulator) return pair.stability;
  return 0;
}

model::PathOptions short_path() {
  model::PathOptions path;
  path.weights = 10;
  path.min_ratio = 0.2;
  return path;
}

TEST(StabilityRanking, PlantedEdgeScoresOneAndAbsentOnesNearZero) {
  struct Case {
    const char* name;
    std::size_t series, points;
    // Empty means no randomising. That differs from a value of 0.0, which stability_ranking
    // refuses.
    std::optional<double> randomize;
  };
  const Case cases[] = {{"steady state", 0, 200, {}},
                        {"steady state, randomised", 0, 200, 0.5},
                        {"time courses", 20, 10, {}},
                        {"time courses, randomised", 20, 10, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const model::StudyData study = planted_study(c.series, c.points, 3);
    model::FitOptions fit;
    // All levels lie between 0 and 2, so every regulator has a positive mean in common with the
    // response. The free intercept takes up that constant part, which an unrelated regulator could
    // otherwise be picked to explain.
    fit.intercept = true;
    fit.self_term = model::SelfTerm::excluded;
    model::StabilityOptions stability;
    stability.subsamples = 50;
    stability.randomize = c.randomize;
    // Noise columns enter an L1 fit at a share of lambda_max that falls with
    // the rows as 1 / sqrt(rows): a path that stops at 0.4 keeps them out.
    model::PathOptions path = short_path();
    path.min_ratio = 0.4;
    const model::PathFitResult result = model::stability_ranking(study, fit, path, stability);
    ASSERT_TRUE(result.all_optimal());
    const model::GenePath& gene = result.genes[0];
    // The comparison is exact: a planted edge that scores 0.98 fails.
    EXPECT_EQ(stability_of(gene, 0), 1.0);
    for (std::size_t r = 1; r < 4; ++r) EXPECT_LE(stability_of(gene, r), 0.2) << "regulator " << r;
    EXPECT_EQ(model::ranked_by_stability(result.genes).front().regulator, 0u);
  }
}

// Every figure of two results, compared exactly.
void expect_same(const model::PathFitResult& a, const model::PathFitResult& b) {
  // A failed ASSERT leaves this helper only, and the calling test runs on. Here it keeps
  // b.genes[g] within range, as the check on the pairs does for y.pairs[p].
  ASSERT_EQ(a.genes.size(), b.genes.size());
  for (std::size_t g = 0; g < a.genes.size(); ++g) {
    const model::GenePath& x = a.genes[g];
    const model::GenePath& y = b.genes[g];
    // Results must agree to the last bit. A sum gathered in another order on more threads would
    // differ by rounding and fail here, which a tolerance would hide.
    EXPECT_EQ(x.ratio, y.ratio);
    EXPECT_EQ(x.cv_error, y.cv_error);
    EXPECT_EQ(x.fit.objective, y.fit.objective);
    ASSERT_EQ(x.pairs.size(), y.pairs.size());
    for (std::size_t p = 0; p < x.pairs.size(); ++p) {
      EXPECT_EQ(x.pairs[p].regulator, y.pairs[p].regulator);
      EXPECT_EQ(x.pairs[p].stability, y.pairs[p].stability);
      EXPECT_EQ(x.pairs[p].entry_ratio, y.pairs[p].entry_ratio);
      EXPECT_EQ(x.pairs[p].strength, y.pairs[p].strength);
    }
  }
}

// A study of several genes, each a target and a regulator.
model::StudyData network_study() {
  std::mt19937 random(9);
  std::uniform_real_distribution<double> level(0.0, 2.0);
  model::StudyData study;
  const std::size_t genes = 7, series = 6, points = 5, samples = series * points;
  for (std::size_t g = 0; g < genes; ++g) study.levels.genes.push_back(model_testing::numbered("g", g));
  for (std::size_t s = 0; s < samples; ++s) study.levels.samples.push_back(model_testing::numbered("s", s));
  // All levels are independent draws with no planted edge. Which pairs get picked therefore hangs
  // on the rows a subsample happens to hold, and that makes the scores respond to the seed.
  for (std::size_t i = 0; i < genes * samples; ++i) study.levels.values.push_back(level(random));
  for (std::size_t k = 0; k < series; ++k) {
    model::TimeSeries course;
    course.name = model_testing::numbered("c", k);
    for (std::size_t t = 0; t < points; ++t) {
      course.samples.push_back(k * points + t);
      course.times.push_back(static_cast<double>(t));
    }
    study.series.push_back(course);
  }
  for (std::size_t g = 0; g < genes; ++g) {
    // Both lists hold every gene in table order, so a target's position equals its gene index.
    study.regulators.push_back(g);
    study.targets.push_back(g);
  }
  return study;
}

TEST(StabilityRanking, SameSeedSameScoresOnAnyThreadCount) {
  const model::StudyData study = network_study();
  model::StabilityOptions stability;
  stability.subsamples = 20;
  stability.randomize = 0.6;
  stability.seed = 77;
  model::FitOptions fit;
  fit.intercept = true;
  fit.threads = 1;
  const model::PathFitResult first = model::stability_ranking(study, fit, short_path(), stability);
  // The single thread is run again as well, which shows that a plain repeat gives the same result
  // before the thread count changes.
  for (unsigned threads : {1u, 2u, 5u}) {
    SCOPED_TRACE(threads);
    fit.threads = threads;
    expect_same(first, model::stability_ranking(study, fit, short_path(), stability));
  }
  // Another seed draws other subsamples.
  stability.seed = 78;
  // This run still uses 5 threads while the first used one. The comparison is fair only because
  // the loop above has shown that threads do not matter.
  const model::PathFitResult other = model::stability_ranking(study, fit, short_path(), stability);
  bool differs = false;
  // The two seeds may list different numbers of pairs, so the shorter list sets the bound. Pairs
  // are compared by place in the list, and one differing score is enough.
  for (std::size_t g = 0; g < other.genes.size(); ++g)
    for (std::size_t p = 0; p < std::min(other.genes[g].pairs.size(), first.genes[g].pairs.size()); ++p)
      differs = differs || other.genes[g].pairs[p].stability != first.genes[g].pairs[p].stability;
  EXPECT_TRUE(differs);
}

TEST(StabilityRanking, StreamedGenesAreTheCollectedOnes) {
  const model::StudyData study = network_study();
  model::StabilityOptions stability;
  stability.subsamples = 10;
  model::FitOptions fit;
  fit.threads = 3;
  model::PathFitResult streamed;
  // Every slot exists before the run, so the callback can store genes in whatever order they
  // arrive and nothing is reallocated meanwhile.
  streamed.genes.resize(study.targets.size());
  std::vector<int> seen(study.targets.size(), 0);
  model::stability_ranking(study, fit, short_path(), stability, [&](model::GenePath&& gene) {
    ++seen[gene.position];
    // The position is read before the gene's contents move, since std::move is only a cast and the
    // assignment does the moving.
    streamed.genes[gene.position] = std::move(gene);
  });
  // A count of 0 would leave a default gene in its slot, and a count of 2 would mean one result
  // overwrote another.
  for (int count : seen) EXPECT_EQ(count, 1);
  expect_same(streamed, model::stability_ranking(study, fit, short_path(), stability));
}

TEST(CrossValidation, DeterministicAndChoosesAWeightThatKeepsThePlantedEdge) {
  struct Case {
    const char* name;
    std::size_t series, points, folds;
  };
  // The cases cover both ways of forming folds: 8 courses suffice for 4 folds and stay whole,
  // while 2 courses are fewer than 5 folds and are cut into blocks of intervals.
  const Case cases[] = {{"steady state", 0, 40, 5}, {"whole series", 8, 6, 4}, {"blocks of intervals", 2, 20, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const model::StudyData study = planted_study(c.series, c.points, 5);
    model::FitOptions fit;
    fit.intercept = true;
    fit.self_term = model::SelfTerm::excluded;
    model::PathOptions path;
    path.weights = 30;
    // The path runs down to a thousandth of lambda_max because the penalty shrinks strengths: the
    // planted 2.0 comes back within 0.1 only at a small weight.
    path.min_ratio = 0.001;
    model::SelectionOptions selection;
    selection.folds = c.folds;
    selection.seed = 4;
    fit.threads = 1;
    const model::PathFitResult best = model::select_by_cv(study, fit, path, selection);
    fit.threads = 3;
    expect_same(best, model::select_by_cv(study, fit, path, selection));
    // Only the choice rule changes; folds and seed stay the same, so the two chosen weights can be
    // compared on the same errors.
    selection.one_se = true;
    const model::PathFitResult sparse = model::select_by_cv(study, fit, path, selection);
    ASSERT_TRUE(best.all_optimal());
    const model::GenePath& gene = best.genes[0];
    ASSERT_EQ(gene.cv_error.size(), path.weights);
    // Not the empty network at ratio 1; the planted edge holds nearly its
    // planted strength, and nothing else is large.
    EXPECT_LT(gene.ratio, 1.0);
    ASSERT_FALSE(gene.fit.strengths.empty());
    // Starting from 0 makes a missing planted edge fail the check against 2.0. The others are
    // taken by absolute value, so a large negative strength counts too.
    double planted = 0, others = 0;
    for (const model::Strength& s : gene.fit.strengths) {
      if (s.regulator == 0) planted = s.strength;
      else others = std::max(others, std::fabs(s.strength));
    }
    EXPECT_NEAR(planted, 2.0, 0.1);
    EXPECT_LT(others, 0.1);
    // The error at the chosen weight is the smallest; the one-SE weight is
    // no smaller, and its error within one standard error of it.
    std::size_t chosen = 0;
    while (gene.ratios[chosen] != gene.ratio) ++chosen;
    for (double e : gene.cv_error) EXPECT_GE(e, gene.cv_error[chosen]);
    const model::GenePath& one_se = sparse.genes[0];
    // A larger ratio is a heavier penalty. The two are equal when no heavier weight has an error
    // within the bound.
    EXPECT_GE(one_se.ratio, gene.ratio);
    std::size_t k = 0;
    while (one_se.ratios[k] != one_se.ratio) ++k;
    // The margin is the standard error at the smallest error's weight, not at the one-SE weight.
    EXPECT_LE(one_se.cv_error[k], gene.cv_error[chosen] + gene.cv_standard_error[chosen]);
  }
}

TEST(CrossValidation, FoldsTakeWholeSeriesOrBlocksOfRows) {
  // Each group is its first row and its row count: {5, 4} is rows 5 to 8. Together the four cover
  // rows 0 to 11 without gaps.
  const std::vector<model::RowGroup> series{{0, 3}, {3, 2}, {5, 4}, {9, 3}};
  const std::vector<std::size_t> by_series = model::fold_of_rows(series, 2, 1);
  for (const model::RowGroup& g : series)
    for (std::size_t r = g.first; r < g.first + g.count; ++r) EXPECT_EQ(by_series[r], by_series[g.first]);
  EXPECT_EQ(by_series, model::fold_of_rows(series, 2, 1));  // the seed fixes them
  // Fewer series than folds: consecutive blocks.
  const std::vector<std::size_t> blocks = model::fold_of_rows(series, 6, 1);
  // Twelve rows in 6 folds make blocks of 2, and a block may straddle two series: rows 2 and 3
  // share fold 1 though they belong to the first and second group.
  const std::vector<std::size_t> expected{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
  EXPECT_EQ(blocks, expected);
  // One fold would hold out every row and leave none to fit; 13 folds over 12 rows would leave a
  // fold empty.
  EXPECT_THROW(model::fold_of_rows(series, 1, 1), std::invalid_argument);
  EXPECT_THROW(model::fold_of_rows(series, 13, 1), std::invalid_argument);
}

// The subsamples and folds start from the last one's optima (and a grown
// working set from its smaller set's basis); every weight solved from the
// start gives the same optima, so the same stability scores and held-out
// errors. The shapes put the subsamples on the dual method: rows beyond the
// columns, or a working set of fewer columns than rows, which starts with the
// last subsample's active columns (also under penalties randomised per
// subsample, so that those columns need not suit this one's).
TEST(WarmSubsamples, SameScoresAndErrorsAsColdSolves) {
  struct Case {
    const char* name;
    model_testing::Recipe recipe;
    bool intercept;
    std::optional<double> randomize;
  };
  const Case cases[] = {
      {"steady state, working set", {3, 124, 120, 0, 60}, true, std::nullopt},
      {"steady state, working set, randomised penalties", {3, 124, 120, 0, 60}, true, 0.3},
      {"steady state, rows beyond the columns", {4, 24, 20, 0, 200}, true, std::nullopt},
      {"time courses", {5, 12, 10, 4, 25}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model::StudyData study = model_testing::random_study(c.recipe);
    study.targets.erase(study.targets.begin(), study.targets.end() - 4);
    model::FitOptions fit;
    fit.intercept = c.intercept;
    fit.threads = 2;
    model::PathOptions warm = short_path();
    model::PathOptions cold = warm;
    cold.warm = false;
    model::StabilityOptions stability;
    stability.subsamples = 12;
    stability.randomize = c.randomize;
    const model::PathFitResult a = model::stability_ranking(study, fit, warm, stability);
    const model::PathFitResult b = model::stability_ranking(study, fit, cold, stability);
    ASSERT_TRUE(a.all_optimal());
    ASSERT_EQ(a.genes.size(), b.genes.size());
    for (std::size_t g = 0; g < a.genes.size(); ++g) {
      ASSERT_EQ(a.genes[g].pairs.size(), b.genes[g].pairs.size());
      for (std::size_t p = 0; p < a.genes[g].pairs.size(); ++p)
        EXPECT_EQ(a.genes[g].pairs[p].stability, b.genes[g].pairs[p].stability) << "gene " << g << " pair " << p;
    }

    model::SelectionOptions selection;
    selection.folds = 5;
    const model::PathFitResult x = model::select_by_cv(study, fit, warm, selection);
    const model::PathFitResult y = model::select_by_cv(study, fit, cold, selection);
    ASSERT_TRUE(x.all_optimal());
    for (std::size_t g = 0; g < x.genes.size(); ++g) {
      EXPECT_EQ(x.genes[g].ratio, y.genes[g].ratio);
      for (std::size_t k = 0; k < x.genes[g].cv_error.size(); ++k)
        EXPECT_NEAR(x.genes[g].cv_error[k], y.genes[g].cv_error[k], 1e-9 * std::max(1.0, y.genes[g].cv_error[k]));
    }
  }
}

}  // namespace
