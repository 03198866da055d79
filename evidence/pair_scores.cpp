/*
 * Allocates the zeroed score matrix and flattens it without its self pairs.
 */
#include "evidence/pair_scores.hpp"

#include <utility>

namespace evidence {

// The size is read from the members, since the parameters are already moved from; regulators and
// targets must stay declared before values.
PairScores::PairScores(std::vector<std::size_t> regulators_in, std::vector<std::size_t> targets_in)
    : regulators(std::move(regulators_in)),
      targets(std::move(targets_in)),
      values(regulators.size() * targets.size(), 0.0) {}

std::vector<double> PairScores::ranked_values() const {
  std::vector<double> out;
  out.reserve(values.size());
  for (std::size_t r = 0; r < regulators.size(); ++r) {
    for (std::size_t t = 0; t < targets.size(); ++t) {
      if (!is_self(r, t)) out.push_back(at(r, t));
    }
  }
  return out;
}

}  // namespace evidence
