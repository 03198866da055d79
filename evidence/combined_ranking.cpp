/*
 * Adds several score tables over the same pairs into one, each divided by its bulk and multiplied
 * by its weight. source_weight measures a source by itself; source_weights then multiplies in how
 * far the sources' best pairs agree, while tempered_weights takes square roots instead, and
 * weighted_sum applies either result. borne_out looks up the best pairs of one table in the
 * ranking of another, and fit_trust makes two such readings into the factor that lowers the fit's
 * weight in checked_ranking. A place is an index into the order of the non-self pairs, and must
 * mean the same pair in every table compared.
 */
#include "evidence/combined_ranking.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "common/first_ranked.hpp"

namespace evidence {

namespace {

void check_sources(const std::vector<PairScores>& sources) {
  if (sources.empty()) throw std::invalid_argument("a combined ranking takes at least one source");
  for (const PairScores& source : sources) {
    if (!source.same_pairs(sources.front())) {
      throw std::invalid_argument("every source of a combined ranking scores the same pairs");
    }
  }
}

// The sum of the sources, each on the scale of its bulk times its weight.
PairScores weighted_sum(const std::vector<PairScores>& sources, const std::vector<SourceWeight>& weights) {
  PairScores out(sources.front().regulators, sources.front().targets);
  for (std::size_t s = 0; s < sources.size(); ++s) {
    // The negated comparisons also skip a NaN. A source with no positive score has bulk 0 and must
    // not reach the division.
    if (!(weights[s].bulk > 0) || !(weights[s].weight > 0)) continue;
    const double factor = weights[s].weight / weights[s].bulk;
    for (std::size_t p = 0; p < out.values.size(); ++p) out.values[p] += factor * sources[s].values[p];
  }
  // The sum ran over the whole table, so whatever the sources hold for self pairs is cleared here.
  for (std::size_t r = 0; r < out.regulators.size(); ++r) {
    for (std::size_t t = 0; t < out.targets.size(); ++t) {
      if (out.is_self(r, t)) out.at(r, t) = 0;
    }
  }
  return out;
}

// The places (in regulator-major order over the non-self pairs) of the
// `count` best pairs, ties broken by place, chosen as they stream past
// (common/first_ranked.hpp) rather than by sorting every pair.
std::vector<std::size_t> best_places(const PairScores& scores, std::size_t count) {
  struct Scored {
    std::size_t place;
    double value;
  };
  const auto larger = [](const Scored& a, const Scored& b) { return a.value > b.value; };
  common::FirstRanked<Scored, decltype(larger)> first(count, larger);
  scores.for_each_ranked([&first](std::size_t place, double value) { first.offer({place, value}); });
  std::vector<std::size_t> places;
  for (const Scored& best : first.take()) places.push_back(best.place);
  // Back in order of place, not of score: set_intersection in source_weights needs ascending
  // ranges.
  std::sort(places.begin(), places.end());
  return places;
}

// The k-th smallest of `values` (reordering them).
double order_statistic(std::vector<double>& values, std::size_t k) {
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
  return values[k];
}

// Every weight by separation alone; when all are 0, all 1.
std::vector<SourceWeight> separation_weights(const std::vector<PairScores>& sources, Bulk bulk) {
  std::vector<SourceWeight> weights;
  double total = 0;
  for (const PairScores& source : sources) {
    weights.push_back(source_weight(source, bulk));
    total += weights.back().weight;
  }
  // A source with no positive score gets weight 1 here too, but its bulk of 0 still keeps it out
  // of weighted_sum.
  if (!(total > 0)) {
    for (SourceWeight& w : weights) w.weight = 1;
  }
  return weights;
}

// The tempered weights: the square root of each separation weight.
std::vector<SourceWeight> tempered_weights(const std::vector<PairScores>& sources, Bulk bulk) {
  check_sources(sources);
  std::vector<SourceWeight> weights = separation_weights(sources, bulk);
  // Weights of 9 and 1 become 3 and 1; the fallback weights of 1 stay as they are.
  for (SourceWeight& w : weights) w.weight = std::sqrt(w.weight);
  return weights;
}

}  // namespace

SourceWeight source_weight(const PairScores& source, Bulk bulk) {
  // Only the positive scores are held; the others are 0 (scores are not
  // negative) and count only among the best when there are too few
  // positive ones, where they add nothing to the sum.
  std::vector<double> positive;
  source.for_each_ranked([&positive](std::size_t, double value) {
    if (value > 0.0) positive.push_back(value);
  });
  // The defaults stand for a source that says nothing: bulk 0, separation 1, weight 0.
  if (positive.empty()) return {};

  SourceWeight out;
  const std::size_t best = std::clamp<std::size_t>(source.targets.size(), 1, source.ranked_count());
  // The largest ones, summed from the largest down.
  const std::size_t top = std::min(best, positive.size());
  std::nth_element(positive.begin(), positive.end() - static_cast<std::ptrdiff_t>(top), positive.end());
  std::sort(positive.end() - static_cast<std::ptrdiff_t>(top), positive.end());
  double sum = 0;
  for (std::size_t k = 0; k < top; ++k) sum += positive[positive.size() - 1 - k];

  // The q-quantile, interpolating between order statistics.
  const double place = (bulk == Bulk::median ? 0.5 : 0.9) * static_cast<double>(positive.size() - 1);
  const auto below = static_cast<std::size_t>(place);
  // True when there is a single positive score: no order statistic follows it to interpolate
  // towards.
  if (below + 1 >= positive.size()) {
    out.bulk = order_statistic(positive, positive.size() - 1);
  } else {
    const double low = order_statistic(positive, below);
    // order_statistic has left nothing smaller than low behind index below, so the least of that
    // tail is the next order statistic.
    const double high = *std::min_element(positive.begin() + static_cast<std::ptrdiff_t>(below) + 1, positive.end());
    const double fraction = place - static_cast<double>(below);
    out.bulk = low + fraction * (high - low);
  }
  out.separation = sum / static_cast<double>(best) / out.bulk;
  out.weight = std::max(0.0, out.separation - 1);
  return out;
}

std::vector<SourceWeight> source_weights(const std::vector<PairScores>& sources, Bulk bulk) {
  check_sources(sources);
  if (sources.size() < 3) return separation_weights(sources, bulk);

  std::vector<SourceWeight> weights;
  for (const PairScores& source : sources) weights.push_back(source_weight(source, bulk));
  const std::size_t pairs = std::max<std::size_t>(sources.front().ranked_count(), 1);
  const std::size_t best = std::clamp<std::size_t>(sources.front().targets.size(), 1, pairs);
  // The share of a source's best pairs expected among another's if both were picked at random.
  const double chance = static_cast<double>(best) / static_cast<double>(pairs);
  std::vector<std::vector<std::size_t>> tops;
  for (const PairScores& source : sources) tops.push_back(best_places(source, best));

  double total = 0;
  for (std::size_t s = 0; s < sources.size(); ++s) {
    double sum = 0;
    for (std::size_t o = 0; o < sources.size(); ++o) {
      if (o == s) continue;
      std::vector<std::size_t> shared;
      std::set_intersection(tops[s].begin(), tops[s].end(), tops[o].begin(), tops[o].end(), std::back_inserter(shared));
      const double overlap = static_cast<double>(shared.size()) / static_cast<double>(best);
      // With 200 pairs and 20 best, chance is 0.1; 11 shared pairs are an overlap of 0.55 and
      // count (0.55 - 0.1) / 0.9 = 0.5. When the best take in every pair, chance is 1 and the
      // division would be by zero; the lists are then the same, so the agreement is 1.
      sum += chance < 1 ? std::max(0.0, (overlap - chance) / (1 - chance)) : 1.0;
    }
    weights[s].agreement = sum / static_cast<double>(sources.size() - 1);
    weights[s].weight *= weights[s].agreement;
    total += weights[s].weight;
  }
  if (total > 0) return weights;
  // The weights start again from separation alone, but the agreement found is kept in the result,
  // so a caller can still read it.
  std::vector<SourceWeight> fallback = separation_weights(sources, bulk);
  for (std::size_t s = 0; s < sources.size(); ++s) fallback[s].agreement = weights[s].agreement;
  return fallback;
}

PairScores combined_ranking(const std::vector<PairScores>& sources, Bulk bulk) {
  return weighted_sum(sources, source_weights(sources, bulk));
}

PairScores tempered_ranking(const std::vector<PairScores>& sources, Bulk bulk) {
  return weighted_sum(sources, tempered_weights(sources, bulk));
}

double borne_out(const PairScores& ranked, const PairScores& judge) {
  if (!ranked.same_pairs(judge)) throw std::invalid_argument("a ranking is borne out only by one of the same pairs");
  const std::size_t pairs = judge.ranked_count();
  // Without pairs the clamp below would have its bounds the wrong way round, and the divisions
  // would be by zero.
  if (pairs == 0) return 0;
  const std::vector<double> judged = judge.ranked_values();
  // A sorted copy, because judged must stay in order of place to be looked up by the places of
  // best.
  std::vector<double> sorted = judged;
  std::sort(sorted.begin(), sorted.end());
  const std::vector<std::size_t> best =
      best_places(ranked, std::clamp<std::size_t>(ranked.targets.size(), 1, ranked.ranked_count()));
  double sum = 0;
  for (const std::size_t place : best) {
    // Tied values share the middle of their places. Among 1, 2, 2, 5 a value of 2 has one below
    // and two tied, so it counts (1 + 1.5) / 4 = 0.625, and the 5 counts 1.
    const auto [low, high] = std::equal_range(sorted.begin(), sorted.end(), judged[place]);
    const auto below = static_cast<double>(low - sorted.begin());
    const auto tied = static_cast<double>(high - low);
    sum += (below + (tied + 1) / 2) / static_cast<double>(pairs);
  }
  return 2 * sum / static_cast<double>(best.size()) - 1;
}

double fit_trust(const PairScores& evidence, const PairScores& replicate, const PairScores& fit) {
  // Borne out this far, a source counts as reliable (r_e) or a fit as
  // confirmed (r_f): below where clear knockouts place among their
  // knockdowns, well above where weak ones do.
  constexpr double kReliable = 0.4;
  constexpr double kLargestCut = 0.5;
  const double reliability = std::clamp(borne_out(evidence, replicate) / kReliable, 0.0, 1.0);
  const double unconfirmed = std::max(0.0, 1 - std::max(0.0, borne_out(fit, evidence)) / kReliable);
  // If the replicate bears the evidence out by 0.2 and the evidence the fit by 0.1, reliability is
  // 0.5 and unconfirmed 0.75, so the trust is 1 - 0.5 * 0.5 * 0.75 = 0.8125.
  return 1 - kLargestCut * reliability * unconfirmed;
}

PairScores checked_ranking(const PairScores& evidence, const PairScores& replicate, const PairScores& fit) {
  const std::vector<PairScores> sources = {evidence, fit};
  std::vector<SourceWeight> weights = tempered_weights(sources, Bulk::median);
  // Index 1 is the fit, by the order of sources above. The trust is applied after the square root,
  // so a trust of one half halves the fit's weight in full.
  weights[1].weight *= fit_trust(evidence, replicate, fit);
  return weighted_sum(sources, weights);
}

}  // namespace evidence
