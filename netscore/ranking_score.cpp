/*
 * Computes expected scores and curves from group counts alone, without drawing an order for tied
 * pairs. Each calculation walks the groups in ranked order, carrying the number of pairs and
 * positives that came before, so the order of the groups is the ranking itself. The single figures
 * and the curves are worked out independently of each other from the same RankedLabels. Where a
 * ratio has no denominator, score gives NaN but curves gives 0.
 */
#include "netscore/ranking_score.hpp"

#include <algorithm>
#include <limits>

namespace netscore {

std::size_t RankedLabels::pair_count() const {
  std::size_t count = 0;
  for (const Group& group : groups) count += group.pairs;
  return count;
}

std::size_t RankedLabels::positive_count() const {
  std::size_t count = 0;
  for (const Group& group : groups) count += group.positives;
  return count;
}

namespace {

// The expected sum of precisions at the positives of one tied group of L
// pairs with R positives, after `before` pairs holding `true_before`
// positives.
double expected_precision_sum(std::size_t before, std::size_t true_before, std::size_t pairs, std::size_t positives) {
  // This also keeps an empty group from dividing by zero below. For 2 tied pairs with 1 positive
  // at the top, the places give 1/1 and 1/2, and their sum 1.5 times 1/2 is 0.75, the mean over
  // the two possible orders.
  if (positives == 0) return 0;
  const double l = static_cast<double>(pairs);
  const double r = static_cast<double>(positives);
  double sum = 0;
  for (std::size_t i = 1; i <= pairs; ++i) {
    // The other R - 1 positives are spread evenly over the other L - 1 places, i - 1 of which come
    // earlier. A group of one pair has no others, and L - 1 would be zero.
    const double others_before = pairs > 1 ? static_cast<double>(i - 1) * (r - 1) / (l - 1) : 0;
    sum += (static_cast<double>(true_before) + 1 + others_before) / static_cast<double>(before + i);
  }
  return sum * r / l;
}

}  // namespace

// Takes both areas in one pass. Groups of (pairs, positives) (1, 1), (2, 1), (1, 0) give precision
// sums 1 and 5/6, so AUPR is 11/12; the ordered pairs are 2 + 1.5 out of 2 x 2, so AUROC is 0.875.
Scores score(const RankedLabels& labels) {
  Scores scores;
  scores.positives = labels.positive_count();
  scores.negatives = labels.pair_count() - scores.positives;
  std::size_t before = 0;
  std::size_t true_before = 0;
  double precision_sum = 0;
  double ordered_pairs = 0;  // (positive, negative) pairs with the positive first, ties counting 1/2
  std::size_t negatives_after = scores.negatives;
  for (const RankedLabels::Group& group : labels.groups) {
    const std::size_t negatives = group.pairs - group.positives;
    precision_sum += expected_precision_sum(before, true_before, group.pairs, group.positives);
    // Taken off before the product, so that negatives_after counts later groups only and this
    // group's own negatives enter at one half.
    negatives_after -= negatives;
    ordered_pairs += static_cast<double>(group.positives) *
                     (static_cast<double>(negatives_after) + 0.5 * static_cast<double>(negatives));
    before += group.pairs;
    true_before += group.positives;
  }
  constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();
  scores.aupr = scores.positives > 0 ? precision_sum / static_cast<double>(scores.positives) : kUndefined;
  scores.auroc = scores.positives > 0 && scores.negatives > 0
                     ? ordered_pairs / (static_cast<double>(scores.positives) * static_cast<double>(scores.negatives))
                     : kUndefined;
  return scores;
}

namespace {

// E[TP] at every depth 0..pair_count.
std::vector<double> expected_true_positives(const RankedLabels& labels) {
  // The entry for depth 0 comes first, so an index into the result is a depth. Groups (2, 1) and
  // (1, 1) give 0, 0.5, 1, 2.
  std::vector<double> tp(1, 0.0);
  tp.reserve(labels.pair_count() + 1);
  double true_before = 0;
  for (const RankedLabels::Group& group : labels.groups) {
    const double rate = group.pairs > 0 ? static_cast<double>(group.positives) / static_cast<double>(group.pairs) : 0;
    for (std::size_t i = 1; i <= group.pairs; ++i) tp.push_back(true_before + rate * static_cast<double>(i));
    true_before += static_cast<double>(group.positives);
  }
  return tp;
}

}  // namespace

double precision_at(const RankedLabels& labels, std::size_t depth) {
  std::size_t before = 0;
  double true_before = 0;
  for (const RankedLabels::Group& group : labels.groups) {
    // A depth at the very end of a group belongs to that group. With depth at least 1, the group
    // found here is never empty, so the division holds. For groups (1, 1) and (2, 1), depth 2
    // gives (1 + 1 x 1/2) / 2 = 0.75.
    if (depth <= before + group.pairs) {
      const double inside = static_cast<double>(depth - before);
      return (true_before + inside * static_cast<double>(group.positives) / static_cast<double>(group.pairs)) /
             static_cast<double>(depth);
    }
    before += group.pairs;
    true_before += static_cast<double>(group.positives);
  }
  return depth > 0 ? true_before / static_cast<double>(depth) : 0;
}

Curves curves(const RankedLabels& labels) {
  const std::vector<double> tp = expected_true_positives(labels);
  const double positives = static_cast<double>(labels.positive_count());
  const double negatives = static_cast<double>(labels.pair_count()) - positives;
  Curves out;
  for (std::size_t k = 0; k < tp.size(); ++k) {
    // The k pairs down to this depth are either true or false positives, so the expected false
    // ones are what remains.
    const double fp = static_cast<double>(k) - tp[k];
    out.recall.push_back(positives > 0 ? tp[k] / positives : 0);
    out.true_positive_rate.push_back(positives > 0 ? tp[k] / positives : 0);
    out.false_positive_rate.push_back(negatives > 0 ? fp / negatives : 0);
    // Precision at depth 1 is tp[1] / 1, hence tp[1] stands in at depth 0. An empty ranking has no
    // such entry and gets 0.
    out.precision.push_back(k > 0 ? tp[k] / static_cast<double>(k) : (tp.size() > 1 ? tp[1] : 0));
  }
  return out;
}

}  // namespace netscore
