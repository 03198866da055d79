/*
 * Ranks the evidence's values as shares from 0 to 1, averages the shares of the pairs the fit
 * ranks best, and rescales that mean so that a middling one gives 0. Pairs are matched by their
 * position in the two value lists, so both score sets must hold the same pairs.
 */
#include "evidence/perturbation_reliability.hpp"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace evidence {

namespace {

// Each value's place among all, as a share from 0 (lowest) to 1 (highest),
// ties at their mean place.
std::vector<double> places(const std::vector<double>& values) {
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  std::vector<double> share(values.size(), 0.5);
  if (values.size() < 2) return share;
  const double last = static_cast<double>(values.size() - 1);
  for (std::size_t first = 0; first < order.size();) {
    std::size_t end = first;
    while (end < order.size() && values[order[end]] == values[order[first]]) ++end;
    // The run of ties fills places first to end - 1. In 3, 1, 3, 0 the two 3s fill places 2 and 3,
    // so each gets 2.5 / 3.
    const double mean_place = 0.5 * static_cast<double>(first + end - 1);
    for (std::size_t k = first; k < end; ++k) share[order[k]] = mean_place / last;
    first = end;
  }
  return share;
}

}  // namespace

double confirmation(const PairScores& fit, const PairScores& evidence) {
  if (!fit.same_pairs(evidence)) throw std::invalid_argument("a fit and the evidence it is checked by score the same pairs");
  const std::vector<double> values = fit.ranked_values();
  if (values.empty()) return 0.5;
  std::vector<std::size_t> best(values.size());
  std::iota(best.begin(), best.end(), std::size_t{0});
  std::stable_sort(best.begin(), best.end(), [&](std::size_t a, std::size_t b) { return values[a] > values[b]; });
  // The empty case has already returned, so the upper bound is at least 1, as clamp needs.
  best.resize(std::clamp<std::size_t>(fit.targets.size(), 1, values.size()));
  const std::vector<double> share = places(evidence.ranked_values());
  double sum = 0;
  for (std::size_t p : best) sum += share[p];
  return sum / static_cast<double>(best.size());
}

// A mean place of 0.75 gives 0.5; anything at or below 0.5 gives 0.
double reliability(double confirmation) { return std::max(0.0, 2 * confirmation - 1); }

}  // namespace evidence
