// Knockout and knockdown evidence on hand-made cascades whose direct and
// indirect pairs are known, and the fallbacks when a table is missing.
#include "evidence/perturbation_evidence.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "evidence/combined_ranking.hpp"
#include "evidence/indirect_paths.hpp"
#include "evidence/perturbation_deviation.hpp"

namespace {

// Levels given sample by sample (rows: samples, columns: genes), as a
// perturbation table lists them.
model::LevelMatrix steady_states(const std::vector<std::vector<double>>& rows, std::size_t genes) {
  model::LevelMatrix matrix;
  for (std::size_t g = 0; g < genes; ++g) matrix.genes.push_back("G" + std::to_string(g));
  for (std::size_t s = 0; s < rows.size(); ++s) matrix.samples.push_back("s" + std::to_string(s));
  matrix.values.resize(genes * rows.size());
  for (std::size_t s = 0; s < rows.size(); ++s) {
    for (std::size_t g = 0; g < genes; ++g) matrix.values[g * rows.size() + s] = rows[s][g];
  }
  return matrix;
}

std::vector<std::size_t> all_genes(std::size_t count) {
  std::vector<std::size_t> genes(count);
  for (std::size_t g = 0; g < count; ++g) genes[g] = g;
  return genes;
}

// The pairs from best to worst, as "regulator>target", self pairs left out.
std::vector<std::string> ranked_pairs(const evidence::PairScores& scores) {
  std::vector<std::pair<double, std::string>> pairs;
  for (std::size_t r = 0; r < scores.regulators.size(); ++r) {
    for (std::size_t t = 0; t < scores.targets.size(); ++t) {
      if (scores.is_self(r, t)) continue;
      pairs.emplace_back(scores.at(r, t),
                         std::to_string(scores.regulators[r]) + ">" + std::to_string(scores.targets[t]));
    }
  }
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> out;
  for (const auto& pair : pairs) out.push_back(pair.second);
  return out;
}

// The cascade 0 -> 1 -> 2 among bystanders 3, 4, 5 that nothing regulates
// and that regulate nothing; every gene rests at level 1. Knocking out 0
// drops 1 to 0.2 and, through it, 2 to 0.25: further than knocking out 1
// itself does (0.3), as a saturating cascade may. Only the down-ranking of
// indirect paths puts 0 -> 2 below 1 -> 2 then.
// The knockdowns move the same genes less far. A bystander's knockout moves only
// itself. Small differences keep every level distinct, as measured ones are.
model::StudyData cascade_study() {
  constexpr std::size_t genes = 6;
  std::vector<std::vector<double>> knockouts, knockdowns;
  for (std::size_t k = 0; k < genes; ++k) {
    std::vector<double> ko(genes), kd(genes);
    for (std::size_t g = 0; g < genes; ++g) {
      ko[g] = 1 + 0.01 * static_cast<double>(g) - 0.003 * static_cast<double>(k);
      kd[g] = ko[g] + 0.002;
    }
    ko[k] = 0;
    kd[k] = 0.5;
    knockouts.push_back(ko);
    knockdowns.push_back(kd);
  }
  knockouts[0][1] = 0.2, knockouts[0][2] = 0.25, knockouts[1][2] = 0.3;
  knockdowns[0][1] = 0.6, knockdowns[0][2] = 0.7, knockdowns[1][2] = 0.65;

  model::StudyData study;
  study.perturbations.knockouts = steady_states(knockouts, genes);
  study.perturbations.knockdowns = steady_states(knockdowns, genes);
  study.perturbations.wildtype = steady_states({std::vector<double>(genes, 1.0)}, genes);
  study.levels.genes = study.perturbations.knockouts.genes;
  study.regulators = all_genes(genes);
  study.targets = all_genes(genes);
  return study;
}

TEST(PerturbationEvidence, CascadeRanksTheDirectEdgesFirst) {
  const model::StudyData study = cascade_study();
  const evidence::PerturbationEvidence found = evidence::perturbation_evidence(study);
  const evidence::PairScores both = evidence::combined_ranking({found.knockouts, found.knockdowns});
  for (const evidence::PairScores* scores : {&found.knockouts, &found.knockdowns, &both}) {
    const std::vector<std::string> ranked = ranked_pairs(*scores);
    ASSERT_EQ(ranked.size(), 30u);
    const std::vector<std::string> top(ranked.begin(), ranked.begin() + 2);
    EXPECT_TRUE((top == std::vector<std::string>{"0>1", "1>2"}) || (top == std::vector<std::string>{"1>2", "0>1"}))
        << top[0] << ", " << top[1];
    EXPECT_EQ(ranked[2], "0>2");
  }
}

TEST(PerturbationEvidence, DownRankingPutsACascadeBelowItsLinks) {
  // Deviations as a wildtype reference gives them: knocking out 0 moves 2
  // nearly as far as knocking out 1 does, more than 1 -> 2 alone suggests.
  evidence::PairScores scores(all_genes(3), all_genes(3));
  scores.at(0, 1) = 5, scores.at(1, 2) = 3, scores.at(0, 2) = 4;
  scores.at(2, 0) = 0.2, scores.at(1, 0) = 0.1, scores.at(2, 1) = 0.3;
  const evidence::PairScores down = evidence::down_rank_indirect(scores);
  EXPECT_EQ(ranked_pairs(scores)[1], "0>2");
  const std::vector<std::string> ranked = ranked_pairs(down);
  EXPECT_EQ((std::vector<std::string>{"0>1", "1>2", "0>2"}),
            std::vector<std::string>(ranked.begin(), ranked.begin() + 3));
  // 0 -> 2 through 1: divided by 1 + min(5, 3).
  EXPECT_DOUBLE_EQ(down.at(0, 2), 4.0 / 4.0);
  // 0 -> 1 has no path through 2 worth speaking of: min(4, 0.3).
  EXPECT_DOUBLE_EQ(down.at(0, 1), 5.0 / 1.3);
}

TEST(PerturbationEvidence, DownRankingMatchesTheDefinitionOnRandomScores) {
  // Regulators and targets that overlap in part, scores with many ties.
  std::mt19937 random(3);
  std::uniform_int_distribution<int> level(0, 4);
  evidence::PairScores scores({4, 0, 7, 2, 5}, {1, 2, 3, 4, 0, 6});
  for (std::size_t r = 0; r < 5; ++r) {
    for (std::size_t t = 0; t < 6; ++t) {
      if (!scores.is_self(r, t)) scores.at(r, t) = 0.5 * level(random);
    }
  }
  const evidence::PairScores down = evidence::down_rank_indirect(scores);
  for (std::size_t r = 0; r < 5; ++r) {
    for (std::size_t t = 0; t < 6; ++t) {
      if (scores.is_self(r, t)) continue;
      double path = 0;
      for (std::size_t kr = 0; kr < 5; ++kr) {  // k as a regulator of t, and as a target of r
        for (std::size_t kt = 0; kt < 6; ++kt) {
          const std::size_t k = scores.regulators[kr];
          if (scores.targets[kt] != k || k == scores.regulators[r] || k == scores.targets[t]) continue;
          path = std::max(path, std::min(scores.at(r, kt), scores.at(kr, t)));
        }
      }
      EXPECT_DOUBLE_EQ(down.at(r, t), scores.at(r, t) / (1 + path)) << r << " -> " << t;
    }
  }
}

TEST(PerturbationEvidence, DeviationIsInUnitsOfTheTargetsSpread) {
  // Two genes, knockouts only: target 1 reads 3 when 0 is knocked out and 5
  // in its own knockout (passed over in its resting level), with wildtype 1.
  model::Perturbations given;
  given.knockouts = steady_states({{0, 3}, {2, 5}}, 2);
  given.wildtype = steady_states({{2, 1}}, 2);
  const std::vector<double> resting = evidence::resting_levels(given);
  EXPECT_EQ(resting, (std::vector<double>{2, 2}));  // gene 0: median of {2, 2}; gene 1: of {3, 1}
  const evidence::PairScores z = evidence::perturbation_deviation(given.knockouts, resting, {0, 1}, {0, 1});
  EXPECT_DOUBLE_EQ(z.at(0, 1), 1.0 / 1.0);  // |3 - 2| over the spread of {3, 5}
  EXPECT_DOUBLE_EQ(z.at(1, 0), 0.0);        // gene 0 reads its resting 2 when 1 is knocked out
  EXPECT_EQ(z.at(0, 0), 0.0);
}

TEST(PerturbationEvidence, SignsFollowTheDirectionOfTheEffect) {
  // Knocking 0 out lowers 1 (an activator) and raises 2 (a repressor); 2's
  // knockout leaves 0 where it rests; gene 3 reads the same everywhere.
  model::Perturbations given;
  given.knockouts = steady_states({{0, 1, 5, 2}, {1, 0, 3, 2}, {1, 2, 0, 2}, {1, 2, 3, 0}}, 4);
  given.wildtype = steady_states({{1, 2, 3, 2}}, 4);
  const std::vector<double> resting = evidence::resting_levels(given);
  const std::vector<int> signs = evidence::perturbation_signs(given.knockouts, resting, {0, 2}, {0, 1, 2, 3});
  EXPECT_EQ(signs, (std::vector<int>{0, 1, -1, 0, 0, 0, 0, 0}));
  EXPECT_THROW(evidence::perturbation_signs(given.knockouts, {1.0}, {0}, {1}), std::invalid_argument);

  model::StudyData study;
  study.perturbations = given;
  study.regulators = {0, 2};
  study.targets = {0, 1, 2, 3};
  EXPECT_EQ(evidence::perturbation_evidence(study).signs, signs);
  EXPECT_TRUE(evidence::perturbation_evidence(model::StudyData{}).signs.empty());
}

TEST(PerturbationEvidence, WhatIsMissingDecidesWhatIsUsed) {
  const model::StudyData full = cascade_study();
  struct Case {
    const char* name;
    bool knockouts, knockdowns, wildtype;
  };
  for (const Case& c :
       {Case{"knockouts only", true, false, false}, Case{"knockdowns only", false, true, false},
        Case{"both, no wildtype", true, true, false}, Case{"knockouts and wildtype", true, false, true}}) {
    SCOPED_TRACE(c.name);
    model::StudyData study = full;
    if (!c.knockouts) study.perturbations.knockouts = {};
    if (!c.knockdowns) study.perturbations.knockdowns = {};
    if (!c.wildtype) study.perturbations.wildtype = {};
    const evidence::PerturbationEvidence found = evidence::perturbation_evidence(study);
    EXPECT_EQ(found.knockouts.empty(), !c.knockouts);
    EXPECT_EQ(found.knockdowns.empty(), !c.knockdowns);
    EXPECT_EQ(found.evidence.values, c.knockouts ? found.knockouts.values : found.knockdowns.values);
    ASSERT_FALSE(found.evidence.empty());
    const std::vector<std::string> ranked = ranked_pairs(found.evidence);
    EXPECT_EQ(ranked[2], "0>2");
    EXPECT_TRUE(ranked[0] == "0>1" || ranked[0] == "1>2");
  }
  model::StudyData wildtype_only = full;
  wildtype_only.perturbations.knockouts = {};
  wildtype_only.perturbations.knockdowns = {};
  EXPECT_TRUE(evidence::perturbation_evidence(wildtype_only).evidence.empty());
}

TEST(PerturbationEvidence, TheRankingScoreTakesWhateverSourcesThereAre) {
  const model::StudyData study = cascade_study();
  const evidence::PerturbationEvidence found = evidence::perturbation_evidence(study);
  // A fit that found 1 -> 2 and 0 -> 1 as well, the other pairs small.
  evidence::PairScores fit(study.regulators, study.targets);
  for (std::size_t p = 0; p < fit.values.size(); ++p) fit.values[p] = 0.01 + 0.001 * static_cast<double>(p % 7);
  for (std::size_t g = 0; g < 6; ++g) fit.at(g, g) = 0;
  fit.at(1, 2) = 0.9, fit.at(0, 1) = 0.7;
  const std::vector<std::string> ranked = ranked_pairs(evidence::ranking_score(found, {fit}));
  // The knockouts rank 0 -> 1 first; the fit, far more separated, puts 1 -> 2 first.
  EXPECT_EQ(ranked_pairs(found.evidence)[0], "0>1");
  EXPECT_EQ(std::vector<std::string>(ranked.begin(), ranked.begin() + 2), (std::vector<std::string>{"1>2", "0>1"}));
  // Without perturbations the fit ranks alone; with nothing, no ranking.
  EXPECT_EQ(ranked_pairs(evidence::ranking_score({}, {fit})), ranked_pairs(fit));
  EXPECT_EQ(ranked_pairs(evidence::ranking_score(found, {})), ranked_pairs(found.evidence));
  EXPECT_TRUE(evidence::ranking_score({}, {evidence::PairScores{}}).empty());
}

TEST(PerturbationEvidence, PairsAreThoseOfTheStudysRegulatorsAndTargets) {
  model::StudyData study = cascade_study();
  study.regulators = {1, 0};
  study.targets = {2, 1};
  const evidence::PairScores scores = evidence::perturbation_evidence(study).knockouts;
  EXPECT_EQ(scores.regulators, study.regulators);
  EXPECT_EQ(scores.targets, study.targets);
  EXPECT_TRUE(scores.is_self(0, 1));
  EXPECT_EQ(scores.at(0, 1), 0.0);
  EXPECT_GT(scores.at(0, 0), scores.at(1, 0));  // 1 -> 2 above 0 -> 2, which goes through 1
  const std::vector<double> resting(6, 1.0);
  EXPECT_THROW(evidence::perturbation_deviation(study.perturbations.knockouts, {1.0}, {0}, {1}), std::invalid_argument);
  EXPECT_THROW(evidence::perturbation_deviation(study.perturbations.knockouts, resting, {0}, {6}),
               std::invalid_argument);
  EXPECT_NO_THROW(evidence::perturbation_deviation(study.perturbations.knockouts, resting, {0}, {5}));
}

}  // namespace
