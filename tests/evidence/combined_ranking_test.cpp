// The combination of per-pair sources: each counts by how far its best pairs
// stand above its bulk, so an uninformative source cannot drag an informative
// one down; and the penalty factors read from the same scale.
#include "evidence/combined_ranking.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

#include "evidence/evidence_factors.hpp"

namespace {

std::vector<std::size_t> genes(std::size_t count) {
  std::vector<std::size_t> out(count);
  std::iota(out.begin(), out.end(), std::size_t{0});
  return out;
}

// Pair indices (into values) from best to worst, self pairs left out.
std::vector<std::size_t> order(const evidence::PairScores& scores) {
  std::vector<std::size_t> pairs;
  for (std::size_t p = 0; p < scores.values.size(); ++p) {
    if (!scores.is_self(p / scores.targets.size(), p % scores.targets.size())) pairs.push_back(p);
  }
  std::stable_sort(pairs.begin(), pairs.end(),
                   [&](std::size_t a, std::size_t b) { return scores.values[a] > scores.values[b]; });
  return pairs;
}

// Twelve genes, one true regulator per target (gene t - 1 regulates t,
// wrapping around): two informative sources score the edges 3 to 4 and 5 to
// 6, every other pair 0 to 1; a noise source scores every pair 0 to 1 alike;
// a source about another network scores other pairs (t - 3 -> t) 10 to 11.
struct Sources {
  evidence::PairScores informative{genes(12), genes(12)};
  evidence::PairScores second{genes(12), genes(12)};
  evidence::PairScores noise{genes(12), genes(12)};
  evidence::PairScores elsewhere{genes(12), genes(12)};
  std::vector<std::size_t> edges;  // pair indices
};

Sources sources() {
  Sources out;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  for (std::size_t r = 0; r < 12; ++r) {
    for (std::size_t t = 0; t < 12; ++t) {
      if (r == t) continue;
      const bool edge = (r + 1) % 12 == t;
      out.informative.at(r, t) = (edge ? 5 : 0) + unit(random);
      out.second.at(r, t) = (edge ? 3 : 0) + unit(random);
      out.noise.at(r, t) = unit(random);
      out.elsewhere.at(r, t) = ((r + 3) % 12 == t ? 10 : 0) + unit(random);
      if (edge) out.edges.push_back(r * 12 + t);
    }
  }
  return out;
}

// How many of the edges stand in the first edges.size() places.
std::size_t edges_on_top(const evidence::PairScores& scores, const std::vector<std::size_t>& edges) {
  const std::vector<std::size_t> ranked = order(scores);
  std::size_t found = 0;
  for (std::size_t k = 0; k < edges.size(); ++k) {
    found += std::count(edges.begin(), edges.end(), ranked[k]) > 0 ? 1 : 0;
  }
  return found;
}

TEST(CombinedRanking, WeightsTellAnInformativeSourceFromNoise) {
  const Sources s = sources();
  const evidence::SourceWeight informative = evidence::source_weight(s.informative);
  const evidence::SourceWeight noise = evidence::source_weight(s.noise);
  EXPECT_GT(informative.weight, 3.0);
  EXPECT_LT(noise.weight, 0.2);
  EXPECT_DOUBLE_EQ(informative.weight, informative.separation - 1);
}

TEST(CombinedRanking, NoiseDoesNotDragAnInformativeSourceDown) {
  const Sources s = sources();
  ASSERT_EQ(edges_on_top(s.informative, s.edges), 12u);
  ASSERT_LT(edges_on_top(s.noise, s.edges), 4u);
  // The noise scaled up a hundredfold: units do not matter.
  evidence::PairScores loud = s.noise;
  for (double& v : loud.values) v *= 100;
  EXPECT_EQ(edges_on_top(evidence::combined_ranking({s.informative, loud}), s.edges), 12u);
  EXPECT_EQ(edges_on_top(evidence::combined_ranking({loud, s.informative, s.noise}), s.edges), 12u);
}

TEST(CombinedRanking, ASourceTheOthersDoNotBearOutCountsForNothing) {
  const Sources s = sources();
  // By separation alone the other network's source would weigh most.
  EXPECT_GT(evidence::source_weight(s.elsewhere).weight, evidence::source_weight(s.informative).weight);
  const std::vector<evidence::SourceWeight> weights = evidence::source_weights({s.informative, s.second, s.elsewhere});
  EXPECT_EQ(weights[2].weight, 0.0);
  EXPECT_EQ(weights[2].agreement, 0.0);
  EXPECT_DOUBLE_EQ(weights[0].agreement, 0.5);  // all of its best pairs are the second's, none the third's
  EXPECT_EQ(edges_on_top(evidence::combined_ranking({s.informative, s.second, s.elsewhere}), s.edges), 12u);
  // With two sources there is no third to judge by: separation decides.
  EXPECT_EQ(evidence::source_weights({s.informative, s.elsewhere})[1].agreement, 1.0);
}

TEST(CombinedRanking, AFlatSourceChangesNothingAndIdenticalSourcesRankAsOne) {
  const Sources s = sources();
  evidence::PairScores flat(genes(12), genes(12));
  for (double& v : flat.values) v = 0.5;
  evidence::PairScores zero(genes(12), genes(12));
  EXPECT_EQ(evidence::source_weight(flat).weight, 0.0);
  EXPECT_EQ(evidence::source_weight(zero).bulk, 0.0);
  const std::vector<std::size_t> alone = order(evidence::combined_ranking({s.noise}));
  EXPECT_EQ(alone, order(s.noise));
  EXPECT_EQ(order(evidence::combined_ranking({s.noise, flat, zero})), alone);
  EXPECT_EQ(order(evidence::combined_ranking({s.noise, s.noise})), alone);
  // Sources that all weigh nothing count alike.
  EXPECT_EQ(order(evidence::combined_ranking({flat, zero})), order(flat));
}

TEST(CombinedRanking, SelfPairsStayOutAndSourcesMustScoreTheSamePairs) {
  const Sources s = sources();
  const evidence::PairScores combined = evidence::combined_ranking({s.informative, s.noise});
  for (std::size_t g = 0; g < 12; ++g) EXPECT_EQ(combined.at(g, g), 0.0);
  const evidence::PairScores other(genes(11), genes(12));
  EXPECT_THROW(evidence::combined_ranking({s.informative, other}), std::invalid_argument);
  EXPECT_THROW(evidence::combined_ranking({}), std::invalid_argument);
}

TEST(CombinedRanking, TemperedWeightsAreTheRootOfTheSeparationWeights) {
  const Sources s = sources();
  const evidence::SourceWeight a = evidence::source_weight(s.informative, evidence::Bulk::median);
  const evidence::SourceWeight b = evidence::source_weight(s.elsewhere, evidence::Bulk::median);
  const evidence::PairScores tempered = evidence::tempered_ranking({s.informative, s.elsewhere});
  for (const std::size_t p : {std::size_t{1}, std::size_t{3}, std::size_t{40}}) {
    const double expected =
        std::sqrt(a.weight) * s.informative.values[p] / a.bulk + std::sqrt(b.weight) * s.elsewhere.values[p] / b.bulk;
    EXPECT_NEAR(tempered.values[p], expected, 1e-12 * expected);
  }
  EXPECT_EQ(edges_on_top(evidence::tempered_ranking({s.informative, s.noise}), s.edges), 12u);
}

TEST(CombinedRanking, TemperedKeepsAFlatSourceOutAndUnitsDoNotMatter) {
  const Sources s = sources();
  evidence::PairScores flat(genes(12), genes(12));
  for (double& v : flat.values) v = 0.5;
  evidence::PairScores loud = s.second;
  for (double& v : loud.values) v *= 100;
  const std::vector<std::size_t> both = order(evidence::tempered_ranking({s.informative, s.second}));
  EXPECT_EQ(order(evidence::tempered_ranking({s.informative, loud, flat})), both);
  EXPECT_EQ(order(evidence::tempered_ranking({s.noise, flat})), order(s.noise));
  EXPECT_EQ(order(evidence::tempered_ranking({flat, flat})), order(flat));
  EXPECT_THROW(evidence::tempered_ranking({}), std::invalid_argument);
}

// A sparse fit: each target's true regulator scored 2 to 3 and one wrong
// regulator (t + 5 -> t) 0.2 to 0.7, every other pair 0; beside it
// knockouts that move only half the targets (edges into even targets 1.5 to
// 2.5, all other pairs 0 to 1).
struct SparseBeside {
  evidence::PairScores fit{genes(12), genes(12)};
  evidence::PairScores knockouts{genes(12), genes(12)};
  std::vector<std::size_t> edges;
};

SparseBeside sparse_beside() {
  SparseBeside out;
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(0, 1);
  for (std::size_t r = 0; r < 12; ++r) {
    for (std::size_t t = 0; t < 12; ++t) {
      if (r == t) continue;
      const bool edge = (r + 1) % 12 == t;
      if (edge) out.fit.at(r, t) = 2 + unit(random);
      if ((r + 5) % 12 == t) out.fit.at(r, t) = 0.2 + 0.5 * unit(random);
      out.knockouts.at(r, t) = (edge && t % 2 == 0 ? 1.5 : 0) + unit(random);
      if (edge) out.edges.push_back(r * 12 + t);
    }
  }
  return out;
}

TEST(CombinedRanking, TheMedianBulkReadsASparseFitThatTheUpperDecileMisses) {
  const SparseBeside s = sparse_beside();
  ASSERT_EQ(edges_on_top(s.fit, s.edges), 12u);
  // 24 positive scores: their upper decile is among the edges' own, so the
  // twelve best (all edges) do not stand above it; their median does.
  const evidence::SourceWeight decile = evidence::source_weight(s.fit);
  const evidence::SourceWeight median = evidence::source_weight(s.fit, evidence::Bulk::median);
  EXPECT_LT(decile.separation, 1.0);
  EXPECT_EQ(decile.weight, 0.0);
  EXPECT_GT(median.weight, 0.5);
  EXPECT_LT(median.bulk, decile.bulk);

  // By the upper decile the knockouts rank alone; by the median the fit
  // brings in most of the edges into odd targets, which the knockouts miss.
  const std::size_t knockouts_alone = edges_on_top(s.knockouts, s.edges);
  ASSERT_LE(knockouts_alone, 7u);
  EXPECT_EQ(order(evidence::combined_ranking({s.knockouts, s.fit})), order(s.knockouts));
  EXPECT_GE(edges_on_top(evidence::combined_ranking({s.knockouts, s.fit}, evidence::Bulk::median), s.edges),
            knockouts_alone + 3);
  // Under either bulk units do not matter and a flat source changes nothing.
  evidence::PairScores scaled = s.fit;
  for (double& v : scaled.values) v *= 1000;
  evidence::PairScores flat(genes(12), genes(12));
  for (double& v : flat.values) v = 0.5;
  const std::vector<std::size_t> ranked =
      order(evidence::combined_ranking({s.knockouts, s.fit}, evidence::Bulk::median));
  EXPECT_EQ(order(evidence::combined_ranking({s.knockouts, scaled}, evidence::Bulk::median)), ranked);
  EXPECT_EQ(evidence::source_weight(flat, evidence::Bulk::median).weight, 0.0);
}

TEST(BorneOut, IsTheMeanPlaceOfTheBestPairsInTheJudge) {
  // Three genes, six pairs scored 1 to 6; the three best (6, 5, 4) place in
  // each judge as the share below them plus half the share tied, itself
  // counted.
  evidence::PairScores ranked(genes(3), genes(3));
  evidence::PairScores reversed = ranked;
  evidence::PairScores flat = ranked;
  double next = 1;
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t t = 0; t < 3; ++t) {
      if (ranked.is_self(r, t)) continue;
      ranked.at(r, t) = next;
      reversed.at(r, t) = 7 - next;
      flat.at(r, t) = 1;
      ++next;
    }
  }
  struct Case {
    const evidence::PairScores* judge;
    double expected;  // 2 c - 1
  };
  for (const Case c : {Case{&ranked, 2 * (1 + 5.0 / 6 + 4.0 / 6) / 3 - 1},
                       Case{&reversed, 2 * (1.0 / 6 + 2.0 / 6 + 3.0 / 6) / 3 - 1}, Case{&flat, 2 * (3.5 / 6) - 1}}) {
    EXPECT_NEAR(evidence::borne_out(ranked, *c.judge), c.expected, 1e-12);
  }
  EXPECT_THROW(evidence::borne_out(ranked, evidence::PairScores(genes(2), genes(3))), std::invalid_argument);
}

TEST(FitTrust, HalvesAFitThatReliableEvidenceDoesNotBearOut) {
  const Sources s = sources();
  // The knockouts' repeat ranked upside down: evidence that nothing bears out.
  evidence::PairScores upside_down = s.informative;
  for (double& v : upside_down.values) v = 10 - v;
  struct Case {
    const char* what;
    const evidence::PairScores* replicate;
    const evidence::PairScores* fit;
    double trust;
  };
  for (const Case c :
       {Case{"a fit of another network beside evidence its repeat bears out", &s.second, &s.elsewhere, 0.5},
        Case{"a fit the evidence bears out", &s.second, &s.second, 1.0},
        Case{"evidence its repeat does not bear out judges nothing", &upside_down, &s.elsewhere, 1.0}}) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(evidence::fit_trust(s.informative, *c.replicate, *c.fit), c.trust);
  }
}

TEST(CheckedRanking, IsTheTemperedCombinationWithTheFitTimesItsTrust) {
  const Sources s = sources();
  const evidence::SourceWeight a = evidence::source_weight(s.informative, evidence::Bulk::median);
  const evidence::SourceWeight b = evidence::source_weight(s.elsewhere, evidence::Bulk::median);
  const evidence::PairScores checked = evidence::checked_ranking(s.informative, s.second, s.elsewhere);
  for (const std::size_t p : {std::size_t{1}, std::size_t{3}, std::size_t{40}}) {
    const double expected = std::sqrt(a.weight) * s.informative.values[p] / a.bulk +
                            0.5 * std::sqrt(b.weight) * s.elsewhere.values[p] / b.bulk;
    EXPECT_NEAR(checked.values[p], expected, 1e-12 * expected);
  }
  // A fit that the evidence bears out keeps its tempered weight.
  EXPECT_EQ(evidence::checked_ranking(s.informative, s.noise, s.second).values,
            evidence::tempered_ranking({s.informative, s.second}).values);
}

TEST(PenaltyFactors, PairsAboveTheBulkAreCheaper) {
  // Ten pairs scored 1 to 10 over two regulators and six targets; the
  // bulk (90th percentile of the positive scores) is 9.1.
  evidence::PairScores scores({0, 1}, {0, 1, 2, 3, 4, 5});
  double next = 1;
  for (std::size_t r = 0; r < 2; ++r) {
    for (std::size_t t = 0; t < 6; ++t) {
      if (!scores.is_self(r, t)) scores.at(r, t) = next++;
    }
  }
  const std::vector<model::PenaltyFactor> factors = evidence::penalty_factors(scores);
  ASSERT_EQ(factors.size(), 1u);  // only the pair scored 10 stands above 9.1
  EXPECT_EQ(factors[0].regulator, 1u);
  EXPECT_EQ(factors[0].target, 5u);
  EXPECT_DOUBLE_EQ(factors[0].factor, 9.1 / 10);
  EXPECT_TRUE(evidence::penalty_factors(evidence::PairScores({0, 1}, {0, 1})).empty());
}

}  // namespace
