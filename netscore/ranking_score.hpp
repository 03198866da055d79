// How well a ranked list of regulator-target pairs recovers a known network,
// in the convention of the DREAM challenges.
//
// Every ordered pair of the gold standard's universe is either an edge
// (positive) or not (negative). The prediction ranks pairs by confidence,
// largest first. Pairs of equal confidence, and the pairs that the
// prediction leaves out (appended after every ranked pair), stand in random
// order among themselves. Every figure here is the exact expectation over
// those random orders, not one random draw:
//
// - precision and recall at depth k: the expected true positives among the
//   first k pairs, E[TP_k], is linear inside a group of tied pairs, so
//   precision(k) = E[TP_k] / k and recall(k) = E[TP_k] / P exactly.
// - AUPR: the area under the precision-recall curve as a step function, that
//   is the average precision: (1 / P) x the sum, over the positives, of the
//   precision at the depth where each stands. In a tied group of L pairs
//   holding R positives, after k0 pairs with TP0 positives, a positive at
//   place i of the group is expected to find TP0 + 1 + (i - 1)(R - 1)/(L - 1)
//   positives at depth k0 + i, and each place holds a positive with
//   probability R / L; the expected contribution follows term by term.
// - AUROC: the probability that a positive is ranked before a negative, a
//   pair of the two in one tied group counting one half.
//
// Without ties and left-out pairs these are the figures of the usual
// average-precision and ROC-area definitions.
//
// A figure that the gold standard cannot give is not a number (NaN): AUPR
// and AUROC without positives, AUROC without negatives. Zero would read as
// the worst ranking possible; NaN shows in every later sum or mean instead.
#pragma once

#include <cstddef>
#include <vector>

namespace netscore {

// The prediction as the scorer sees it: the gold standard's label of every
// pair, in ranked order, cut into groups of tied confidence. The last group
// holds the pairs that the prediction left out.
struct RankedLabels {
  // Each group: how many pairs it holds and how many of them are positive.
  struct Group {
    std::size_t pairs = 0;
    std::size_t positives = 0;
  };
  std::vector<Group> groups;

  std::size_t pair_count() const;
  std::size_t positive_count() const;
};

struct Scores {
  double aupr = 0;   // NaN without positives
  double auroc = 0;  // NaN without positives or without negatives
  std::size_t positives = 0;
  std::size_t negatives = 0;
};

Scores score(const RankedLabels& labels);

// Expected precision at the first `depth` pairs (1 <= depth <= pair_count).
double precision_at(const RankedLabels& labels, std::size_t depth);

// The depths at which the precision is reported when none are asked for.
inline constexpr std::size_t kDefaultDepths[] = {10, 100};

// The expected curves, one point per depth 0..pair_count: recall and
// precision (precision at depth 0 taken as that at depth 1), and the false
// and true positive rates.
struct Curves {
  std::vector<double> recall, precision, false_positive_rate, true_positive_rate;
};
Curves curves(const RankedLabels& labels);

}  // namespace netscore
