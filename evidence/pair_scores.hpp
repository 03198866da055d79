// A score for every (regulator, target) pair of a study: the common currency
// of the evidence sources (knockouts, knockdowns, the fit's scaled sizes) and
// of their combination.
//
// Regulators and targets are gene indices of the study (as in
// model::StudyData::regulators and ::targets). A gene that is both a
// regulator and the target makes a self pair: it holds 0 and is never
// ranked. Scores are finite and not negative; larger means more evidence of
// an edge.
#pragma once

#include <cstddef>
#include <vector>

namespace evidence {

struct PairScores {
  std::vector<std::size_t> regulators;  // gene indices
  std::vector<std::size_t> targets;     // gene indices
  std::vector<double> values;           // regulator-major: values[r * targets.size() + t]

  PairScores() = default;
  // Every pair scored 0.
  PairScores(std::vector<std::size_t> regulators, std::vector<std::size_t> targets);

  bool empty() const { return values.empty(); }
  double& at(std::size_t r, std::size_t t) { return values[r * targets.size() + t]; }
  double at(std::size_t r, std::size_t t) const { return values[r * targets.size() + t]; }
  bool is_self(std::size_t r, std::size_t t) const { return regulators[r] == targets[t]; }
  bool same_pairs(const PairScores& other) const { return regulators == other.regulators && targets == other.targets; }
  // The scores of every pair that is not a self pair, in regulator-major order.
  std::vector<double> ranked_values() const;
  // How many pairs are not self pairs.
  std::size_t ranked_count() const;
  // Calls `visit(place, score)` for every pair that is not a self pair, its
  // place counted in regulator-major order over those pairs.
  template <typename Visit>
  void for_each_ranked(Visit visit) const {
    std::size_t place = 0;
    for (std::size_t r = 0; r < regulators.size(); ++r) {
      for (std::size_t t = 0; t < targets.size(); ++t) {
        if (!is_self(r, t)) visit(place++, at(r, t));
      }
    }
  }
};

}  // namespace evidence
