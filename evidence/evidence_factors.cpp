/*
 * Divides each score by the source's bulk and lists the reciprocal for the pairs above it.
 */
#include "evidence/evidence_factors.hpp"

#include "evidence/combined_ranking.hpp"

namespace evidence {

std::vector<model::PenaltyFactor> penalty_factors(const PairScores& evidence) {
  std::vector<model::PenaltyFactor> out;
  const double bulk = source_weight(evidence).bulk;
  if (!(bulk > 0)) return out;
  for (std::size_t r = 0; r < evidence.regulators.size(); ++r) {
    for (std::size_t t = 0; t < evidence.targets.size(); ++t) {
      const double above = evidence.at(r, t) / bulk;
      // With bulk 2, a score of 6 gives 3 and the factor 1/3; a score of 2 gives 1 and is left
      // out.
      if (evidence.is_self(r, t) || !(above > 1)) continue;
      out.push_back({evidence.regulators[r], evidence.targets[t], 1 / above});
    }
  }
  return out;
}

}  // namespace evidence
