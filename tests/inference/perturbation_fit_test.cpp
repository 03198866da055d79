// The fit of the perturbations' departures: the threshold of a departure,
// the rows the departures hold, and a gene's own knockout and knockdown left
// out of its fit, on a cascade A -> B -> C, D repressing E, and lone genes
// F to H; and the option's score, the fit beside the knockout evidence.
#include "inference/perturbation_fit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "inference/perturbation_ranking.hpp"
#include "model/fit.hpp"

namespace {

using inference::DepartureStudy;

constexpr std::size_t kGenes = 8;
constexpr std::size_t kA = 0, kB = 1, kC = 2, kD = 3, kE = 4;

// The levels of the perturbation of each gene by `depth` (0: a knockout,
// 0.5: a knockdown; none: the wildtype alone), each moved by a small
// deterministic noise. A activates B and B activates C; D represses E,
// which rests at 0.2 (so its own knockout moves it little), every other
// gene at 1.
model::LevelMatrix perturbed(std::optional<double> depth, std::size_t& noise_step) {
  model::LevelMatrix levels;
  levels.genes = {"A", "B", "C", "D", "E", "F", "G", "H"};
  const std::size_t samples = depth ? kGenes : 1;
  levels.samples = depth ? levels.genes : std::vector<std::string>{"wildtype"};
  levels.values.assign(kGenes * samples, 0.0);
  for (std::size_t s = 0; s < samples; ++s) {
    std::vector<double> state(kGenes, 1.0);
    state[kE] = 0.2;
    if (depth) {
      state[s] *= *depth;
      if (s == kD) state[kE] = 0.2 + 2 * (1 - *depth);
      if (s == kA) state[kB] = 1 - 0.6 * (1 - *depth);
      if (s <= kB) state[kC] = 1 - 0.7 * (1 - state[kB]);
    }
    for (std::size_t g = 0; g < kGenes; ++g) {
      levels.values[g * samples + s] = state[g] + 0.01 * std::sin(1.7 * static_cast<double>(++noise_step));
    }
  }
  return levels;
}

model::StudyData cascade() {
  std::size_t noise_step = 0;
  model::StudyData study;
  study.perturbations.knockouts = perturbed(0.0, noise_step);
  study.perturbations.knockdowns = perturbed(0.5, noise_step);
  study.perturbations.wildtype = perturbed(std::nullopt, noise_step);
  study.levels = study.perturbations.wildtype;
  for (std::size_t g = 0; g < kGenes; ++g) {
    study.regulators.push_back(g);
    study.targets.push_back(g);
  }
  return study;
}

std::vector<std::size_t> regulators_of(const model::GeneFit& fit) {
  std::vector<std::size_t> found;
  for (const model::Strength& s : fit.strengths) found.push_back(s.regulator);
  return found;
}

TEST(PerturbationFit, ThresholdLetsHalfANoiseRowThroughWhateverTheRows) {
  struct Case {
    std::size_t rows;
    double spreads;
  };
  // erfc(k / sqrt 2) = 0.5 / rows.
  for (const Case c : {Case{21, 2.2602}, Case{201, 3.0249}, Case{2001, 3.6624}}) {
    EXPECT_NEAR(inference::departure_threshold(c.rows), c.spreads, 1e-3) << c.rows << " rows";
    EXPECT_NEAR(std::erfc(inference::departure_threshold(c.rows) / std::sqrt(2.0)),
                inference::kNoiseDepartures / static_cast<double>(c.rows), 1e-12);
  }
}

TEST(PerturbationFit, DeparturesHoldThePerturbationsAndDropTheNoise) {
  const model::StudyData study = cascade();
  const DepartureStudy departures = inference::departure_study(study);
  const model::LevelMatrix& levels = departures.study.levels;
  ASSERT_EQ(levels.samples.size(), 17u) << "the knockouts, knockdowns and wildtype; not the study's own sample";
  EXPECT_EQ(levels.samples.front(), "ko:A");
  EXPECT_EQ(levels.samples[kGenes], "kd:A");
  EXPECT_EQ(levels.samples.back(), "wt:wildtype");
  EXPECT_EQ(departures.own_rows[kB], (std::vector<std::size_t>{kB, kGenes + kB}));
  EXPECT_TRUE(departures.study.covariates.names.empty());

  // C moves in A's and B's knockouts and knockdowns and its own; the noise
  // of every other row is no departure.
  const std::vector<std::size_t> moved = {kA, kB, kC, kGenes + kA, kGenes + kB, kGenes + kC};
  for (std::size_t row = 0; row < levels.sample_count(); ++row) {
    const bool expected = std::find(moved.begin(), moved.end(), row) != moved.end();
    EXPECT_EQ(levels.at(kC, row) != 0, expected) << levels.samples[row] << ": " << levels.at(kC, row);
  }
  EXPECT_NEAR(levels.at(kC, 1), -0.7, 0.03) << "B's knockout lowers C from its resting level";

  model::StudyData other_genes = study;
  std::swap(other_genes.perturbations.knockdowns.genes[kC], other_genes.perturbations.knockdowns.genes[kD]);
  EXPECT_THROW(inference::departure_study(other_genes), std::invalid_argument);
}

// In D's own knockout and knockdown its level is the experiment's, and E,
// which D represses, moves with it far more than in its own: fitted with
// those rows, E explains D. Without them nothing moves D, and the cascade's
// direct regulators are found.
TEST(PerturbationFit, AGenesOwnRowsAreLeftOutOfItsFit) {
  const DepartureStudy departures = inference::departure_study(cascade());
  model::FitOptions options;
  options.lambda_ratio = 0.2;
  const model::FitResult fit = inference::fit_departures(departures, options);
  ASSERT_EQ(fit.genes.size(), kGenes);
  EXPECT_TRUE(fit.all_optimal());
  EXPECT_TRUE(fit.genes[kD].strengths.empty());
  EXPECT_EQ(regulators_of(fit.genes[kE]), (std::vector<std::size_t>{kD}));
  EXPECT_EQ(regulators_of(fit.genes[kB]), (std::vector<std::size_t>{kA}));

  const model::FitResult with_own_rows = model::fit_study(departures.study, options);
  EXPECT_EQ(regulators_of(with_own_rows.genes[kD]), (std::vector<std::size_t>{kE}))
      << "the fault the left-out rows keep away";
}

TEST(PerturbationFit, EnsembleSumsTheScaledSizesAlongTheWeight) {
  const DepartureStudy departures = inference::departure_study(cascade());
  model::FitOptions options;
  options.threads = 2;
  const evidence::PairScores ensemble = inference::departure_ensemble(departures, options);
  double a_to_b = 0;
  for (const double ratio : inference::kEnsembleRatios) {
    model::FitOptions at_ratio;
    at_ratio.lambda_ratio = ratio;
    const model::FitResult fit = inference::fit_departures(departures, at_ratio);
    for (const model::Strength& s : fit.genes[kB].strengths) {
      if (s.regulator == kA) a_to_b += s.scaled_size;
    }
  }
  EXPECT_DOUBLE_EQ(ensemble.at(kA, kB), a_to_b);
  EXPECT_GT(ensemble.at(kA, kB), ensemble.at(kC, kB));
  EXPECT_GT(ensemble.at(kB, kC), ensemble.at(kA, kC)) << "the direct regulator above the indirect one";
  EXPECT_EQ(ensemble.at(kE, kD), 0.0);
}

// Two regulators by three targets, the self pairs (0, 0) and (1, 1) aside:
// the other pairs in order (0, 1), (0, 2), (1, 0), (1, 2).
evidence::PairScores two_by_three(const std::vector<double>& ranked) {
  evidence::PairScores scores({0, 1}, {0, 1, 2});
  scores.at(0, 1) = ranked[0];
  scores.at(0, 2) = ranked[1];
  scores.at(1, 0) = ranked[2];
  scores.at(1, 2) = ranked[3];
  return scores;
}

TEST(EvidenceBesideFit, TakesTheFitOnTheEvidencesScaleByRank) {
  // The evidence's scores in order: 0, 0.5, 1, 3. The fit's two zeros share
  // the lowest two (0.25 each), its 2 takes 1 and its 9 takes 3.
  const evidence::PairScores evidence = two_by_three({0.5, 3, 1, 0});
  evidence::PairScores fit = two_by_three({0, 9, 0, 2});
  fit.at(0, 0) = 100;  // a self pair is never ranked
  const double share = inference::kFitShareBesideEvidence;
  const std::vector<double> expected = {0.5 + share * 0.25, 3 + share * 3, 1 + share * 0.25, 0 + share * 1};
  for (const double factor : {1.0, 1e-3, 1e6}) {
    evidence::PairScores scaled = fit;
    for (double& v : scaled.values) v *= factor;
    const evidence::PairScores combined = inference::evidence_beside_fit(evidence, scaled);
    EXPECT_EQ(combined.ranked_values(), expected) << "the fit scaled by " << factor;
    EXPECT_EQ(combined.at(0, 0), 0.0);
    EXPECT_EQ(combined.at(1, 1), 0.0);
  }
}

TEST(EvidenceBesideFit, ASparseFitsOutlierDoesNotTakeTheRanking) {
  // The fit scores one pair far above the rest and the evidence's best pair
  // not at all: on the evidence's scale the outlier counts as the best pair
  // at the fit's share, and the evidence's own best stays first.
  const evidence::PairScores evidence = two_by_three({4, 1, 2, 0.5});
  const evidence::PairScores fit = two_by_three({0, 0, 0, 1e9});
  const evidence::PairScores combined = inference::evidence_beside_fit(evidence, fit);
  EXPECT_GT(combined.at(0, 1), combined.at(1, 2));
  EXPECT_GT(combined.at(1, 2), evidence.at(1, 2)) << "the fit's best pair still rises";

  const evidence::PairScores other_pairs({0, 1}, {0, 1});
  EXPECT_THROW(inference::evidence_beside_fit(evidence, other_pairs), std::invalid_argument);
}

}  // namespace
