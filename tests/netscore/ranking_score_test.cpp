#include "netscore/ranking_score.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using netscore::RankedLabels;

// Average precision and ROC area of one fully ordered list of labels.
void plain_scores(const std::vector<int>& labels, double& ap, double& auc) {
  double tp = 0, sum = 0, ordered = 0, positives = 0, negatives = 0;
  for (const int label : labels) (label ? positives : negatives) += 1;
  double negatives_after = negatives;
  for (std::size_t k = 0; k < labels.size(); ++k) {
    if (labels[k]) {
      tp += 1;
      sum += tp / static_cast<double>(k + 1);
      ordered += negatives_after;
    } else {
      negatives_after -= 1;
    }
  }
  ap = sum / positives;
  auc = ordered / (positives * negatives);
}

// The mean over every order of the labels inside each group: what the exact
// expectation must equal.
void enumerated_scores(const RankedLabels& ranked, double& ap, double& auc) {
  std::vector<std::vector<int>> groups;
  for (const RankedLabels::Group& group : ranked.groups) {
    std::vector<int> labels(group.pairs - group.positives, 0);
    labels.insert(labels.end(), group.positives, 1);
    groups.push_back(labels);  // sorted: the first permutation
  }
  double ap_sum = 0, auc_sum = 0, orders = 0;
  // Odometer over the groups' permutations.
  for (;;) {
    std::vector<int> list;
    for (const auto& group : groups) list.insert(list.end(), group.begin(), group.end());
    double one_ap = 0, one_auc = 0;
    plain_scores(list, one_ap, one_auc);
    ap_sum += one_ap;
    auc_sum += one_auc;
    orders += 1;
    std::size_t g = 0;
    while (g < groups.size() && !std::next_permutation(groups[g].begin(), groups[g].end())) ++g;
    if (g == groups.size()) break;
  }
  ap = ap_sum / orders;
  auc = auc_sum / orders;
}

TEST(RankingScore, HandComputedCases) {
  struct Case {
    RankedLabels labels;
    double aupr, auroc;
    // clang-format off
  } cases[] = {
      // + - + : AP = (1 + 2/3) / 2; one of the two positives is before the negative.
      {{{{1, 1}, {1, 0}, {1, 1}}}, (1 + 2.0 / 3) / 2, 0.5},
      // one tie of a positive and a negative: precision 1 or 1/2 at the positive.
      {{{{2, 1}}}, 0.75, 0.5},
      // a ranked positive, then three left out holding one positive.
      {{{{1, 1}, {3, 1}}}, (1 + (1.0 + 2.0 / 3 + 0.5) / 3) / 2, (2 + 1) / 4.0},
      // all negatives first: the worst ranking.
      {{{{2, 0}, {2, 2}}}, (1.0 / 3 + 2.0 / 4) / 2, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    const netscore::Scores scores = netscore::score(c.labels);
    EXPECT_NEAR(scores.aupr, c.aupr, 1e-12);
    EXPECT_NEAR(scores.auroc, c.auroc, 1e-12);
  }
}

TEST(RankingScore, AFigureTheGoldStandardCannotGiveIsNotANumber) {
  const netscore::Scores edges_only = netscore::score({{{1, 1}, {2, 2}}});
  EXPECT_DOUBLE_EQ(edges_only.aupr, 1.0);
  EXPECT_TRUE(std::isnan(edges_only.auroc)) << edges_only.auroc;
  const netscore::Scores no_edges = netscore::score({{{1, 0}, {2, 0}}});
  EXPECT_TRUE(std::isnan(no_edges.aupr)) << no_edges.aupr;
  EXPECT_TRUE(std::isnan(no_edges.auroc)) << no_edges.auroc;
}

TEST(RankingScore, ExpectationEqualsTheMeanOverEveryTiedOrder) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 200; ++trial) {
    RankedLabels labels;
    const int group_count = 1 + static_cast<int>(random() % 4);
    for (int g = 0; g < group_count; ++g) {
      const std::size_t pairs = 1 + random() % 4;
      labels.groups.push_back({pairs, random() % (pairs + 1)});
    }
    const std::size_t positives = labels.positive_count();
    if (positives == 0 || positives == labels.pair_count()) continue;
    double ap = 0, auc = 0;
    enumerated_scores(labels, ap, auc);
    const netscore::Scores scores = netscore::score(labels);
    EXPECT_NEAR(scores.aupr, ap, 1e-12) << "trial " << trial;
    EXPECT_NEAR(scores.auroc, auc, 1e-12) << "trial " << trial;
  }
}

TEST(RankingScore, PrecisionAtDepthAndCurvesFollowTheExpectedTruePositives) {
  const RankedLabels labels{{{1, 1}, {4, 2}, {5, 0}}};
  EXPECT_DOUBLE_EQ(netscore::precision_at(labels, 1), 1.0);
  EXPECT_DOUBLE_EQ(netscore::precision_at(labels, 3), (1 + 2 * 0.5) / 3);
  EXPECT_DOUBLE_EQ(netscore::precision_at(labels, 10), 3.0 / 10);
  const netscore::Curves curves = netscore::curves(labels);
  ASSERT_EQ(curves.recall.size(), 11u);
  EXPECT_DOUBLE_EQ(curves.recall.back(), 1.0);
  EXPECT_DOUBLE_EQ(curves.false_positive_rate.back(), 1.0);
  EXPECT_DOUBLE_EQ(curves.true_positive_rate[5], 1.0);
  EXPECT_DOUBLE_EQ(curves.false_positive_rate[5], 2.0 / 7);
}

}  // namespace
