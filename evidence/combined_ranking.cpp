#include "evidence/combined_ranking.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>
#include <stdexcept>

namespace evidence {

namespace {

// The q-quantile of sorted values, interpolating between order statistics.
double quantile(const std::vector<double>& sorted, double q) {
  const double place = q * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(place);
  if (below + 1 >= sorted.size()) return sorted.back();
  const double fraction = place - static_cast<double>(below);
  return sorted[below] + fraction * (sorted[below + 1] - sorted[below]);
}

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
    if (!(weights[s].bulk > 0) || !(weights[s].weight > 0)) continue;
    const double factor = weights[s].weight / weights[s].bulk;
    for (std::size_t p = 0; p < out.values.size(); ++p) out.values[p] += factor * sources[s].values[p];
  }
  for (std::size_t r = 0; r < out.regulators.size(); ++r) {
    for (std::size_t t = 0; t < out.targets.size(); ++t) {
      if (out.is_self(r, t)) out.at(r, t) = 0;
    }
  }
  return out;
}

// The places (in regulator-major order over the non-self pairs) of the
// `count` best pairs, ties broken by place.
std::vector<std::size_t> best_places(const PairScores& scores, std::size_t count) {
  const std::vector<double> values = scores.ranked_values();
  std::vector<std::size_t> places(values.size());
  std::iota(places.begin(), places.end(), std::size_t{0});
  std::stable_sort(places.begin(), places.end(), [&](std::size_t a, std::size_t b) { return values[a] > values[b]; });
  places.resize(std::min(count, places.size()));
  std::sort(places.begin(), places.end());
  return places;
}

// Every weight by separation alone; when all are 0, all 1.
std::vector<SourceWeight> separation_weights(const std::vector<PairScores>& sources, Bulk bulk) {
  std::vector<SourceWeight> weights;
  double total = 0;
  for (const PairScores& source : sources) {
    weights.push_back(source_weight(source, bulk));
    total += weights.back().weight;
  }
  if (!(total > 0)) {
    for (SourceWeight& w : weights) w.weight = 1;
  }
  return weights;
}

}  // namespace

SourceWeight source_weight(const PairScores& source, Bulk bulk) {
  std::vector<double> values = source.ranked_values();
  std::sort(values.begin(), values.end());
  const auto first_positive = std::upper_bound(values.begin(), values.end(), 0.0);
  if (first_positive == values.end()) return {};
  const std::vector<double> positive(first_positive, values.end());

  SourceWeight out;
  out.bulk = quantile(positive, bulk == Bulk::median ? 0.5 : 0.9);
  const std::size_t best = std::clamp<std::size_t>(source.targets.size(), 1, values.size());
  double sum = 0;
  for (std::size_t k = 0; k < best; ++k) sum += values[values.size() - 1 - k];
  out.separation = sum / static_cast<double>(best) / out.bulk;
  out.weight = std::max(0.0, out.separation - 1);
  return out;
}

std::vector<SourceWeight> source_weights(const std::vector<PairScores>& sources, Bulk bulk) {
  check_sources(sources);
  if (sources.size() < 3) return separation_weights(sources, bulk);

  std::vector<SourceWeight> weights;
  for (const PairScores& source : sources) weights.push_back(source_weight(source, bulk));
  const std::size_t pairs = std::max<std::size_t>(sources.front().ranked_values().size(), 1);
  const std::size_t best = std::clamp<std::size_t>(sources.front().targets.size(), 1, pairs);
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
      sum += chance < 1 ? std::max(0.0, (overlap - chance) / (1 - chance)) : 1.0;
    }
    weights[s].agreement = sum / static_cast<double>(sources.size() - 1);
    weights[s].weight *= weights[s].agreement;
    total += weights[s].weight;
  }
  if (total > 0) return weights;
  std::vector<SourceWeight> fallback = separation_weights(sources, bulk);
  for (std::size_t s = 0; s < sources.size(); ++s) fallback[s].agreement = weights[s].agreement;
  return fallback;
}

PairScores combined_ranking(const std::vector<PairScores>& sources, Bulk bulk) {
  return weighted_sum(sources, source_weights(sources, bulk));
}

PairScores tempered_ranking(const std::vector<PairScores>& sources, Bulk bulk) {
  check_sources(sources);
  std::vector<SourceWeight> weights = separation_weights(sources, bulk);
  for (SourceWeight& w : weights) w.weight = std::sqrt(w.weight);
  return weighted_sum(sources, weights);
}

}  // namespace evidence
