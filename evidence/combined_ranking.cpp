#include "evidence/combined_ranking.hpp"

#include <algorithm>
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

}  // namespace

SourceWeight source_weight(const PairScores& source) {
  std::vector<double> values = source.ranked_values();
  std::sort(values.begin(), values.end());
  const auto first_positive = std::upper_bound(values.begin(), values.end(), 0.0);
  if (first_positive == values.end()) return {};
  const std::vector<double> positive(first_positive, values.end());

  SourceWeight out;
  out.bulk = quantile(positive, 0.9);
  const std::size_t best = std::clamp<std::size_t>(source.targets.size(), 1, values.size());
  double sum = 0;
  for (std::size_t k = 0; k < best; ++k) sum += values[values.size() - 1 - k];
  out.separation = sum / static_cast<double>(best) / out.bulk;
  out.weight = std::max(0.0, out.separation - 1);
  return out;
}

PairScores combined_ranking(const std::vector<PairScores>& sources) {
  if (sources.empty()) throw std::invalid_argument("combined_ranking takes at least one source");
  for (const PairScores& source : sources) {
    if (!source.same_pairs(sources.front())) {
      throw std::invalid_argument("every source of a combined ranking scores the same pairs");
    }
  }
  std::vector<SourceWeight> weights;
  double total = 0;
  for (const PairScores& source : sources) {
    weights.push_back(source_weight(source));
    total += weights.back().weight;
  }
  if (!(total > 0)) {
    for (SourceWeight& w : weights) w.weight = 1;
  }

  PairScores out(sources.front().regulators, sources.front().targets);
  for (std::size_t s = 0; s < sources.size(); ++s) {
    if (!(weights[s].bulk > 0)) continue;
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

}  // namespace evidence
