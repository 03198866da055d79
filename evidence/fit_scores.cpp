#include "evidence/fit_scores.hpp"

#include <stdexcept>
#include <unordered_map>

namespace evidence {

PairScores fit_scores(const model::FitResult& fit, const model::StudyData& study) {
  if (fit.genes.size() != study.targets.size()) {
    throw std::invalid_argument("a fit has one result per target of its study");
  }
  std::unordered_map<std::size_t, std::size_t> regulator_place;
  for (std::size_t r = 0; r < study.regulators.size(); ++r) regulator_place.emplace(study.regulators[r], r);
  PairScores scores(study.regulators, study.targets);
  for (std::size_t t = 0; t < fit.genes.size(); ++t) {
    for (const model::Strength& strength : fit.genes[t].strengths) {
      const auto found = regulator_place.find(strength.regulator);
      if (found == regulator_place.end() || scores.is_self(found->second, t)) continue;
      scores.at(found->second, t) = strength.scaled_size;
    }
  }
  return scores;
}

}  // namespace evidence
