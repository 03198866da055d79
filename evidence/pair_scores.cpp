/*
 * Sets up the zeroed score table and reads its non-self pairs through one shared visitor, so the
 * list and the count agree.
 */
#include "evidence/pair_scores.hpp"

#include <utility>

namespace evidence {

// The size comes from the members, as the parameters are already moved from; `values` must stay
// declared after both.
PairScores::PairScores(std::vector<std::size_t> regulators_in, std::vector<std::size_t> targets_in)
    : regulators(std::move(regulators_in)),
      targets(std::move(targets_in)),
      values(regulators.size() * targets.size(), 0.0) {}

std::vector<double> PairScores::ranked_values() const {
  std::vector<double> out;
  out.reserve(values.size());
  for_each_ranked([&out](std::size_t, double score) { out.push_back(score); });
  return out;
}

std::size_t PairScores::ranked_count() const {
  std::size_t count = 0;
  for_each_ranked([&count](std::size_t, double) { ++count; });
  return count;
}

}  // namespace evidence
