#include "evidence/fit_scores.hpp"

#include <stdexcept>
#include <unordered_map>

namespace evidence {

namespace {

// Per target row, each (regulator gene, score) pair handed to `put` is
// entered at its place; a regulator that is not a candidate (a self term)
// and a self pair are passed over.
class PairFiller {
 public:
  PairFiller(const model::StudyData& study, std::size_t rows) : scores_(study.regulators, study.targets) {
    if (rows != study.targets.size()) throw std::invalid_argument("a fit has one result per target of its study");
    for (std::size_t r = 0; r < study.regulators.size(); ++r) place_.emplace(study.regulators[r], r);
  }
  void put(std::size_t row, std::size_t regulator, double score) {
    const auto found = place_.find(regulator);
    if (found == place_.end() || scores_.is_self(found->second, row)) return;
    scores_.at(found->second, row) = score;
  }
  PairScores take() { return std::move(scores_); }

 private:
  PairScores scores_;
  std::unordered_map<std::size_t, std::size_t> place_;
};

}  // namespace

PairScores fit_scores(const model::FitResult& fit, const model::StudyData& study) {
  PairFiller filler(study, fit.genes.size());
  for (std::size_t t = 0; t < fit.genes.size(); ++t) {
    for (const model::Strength& strength : fit.genes[t].strengths)
      filler.put(t, strength.regulator, strength.scaled_size);
  }
  return filler.take();
}

PairScores path_scores(const std::vector<model::GenePath>& genes, const model::StudyData& study,
                       double model::PathPair::*score) {
  PairFiller filler(study, genes.size());
  for (std::size_t t = 0; t < genes.size(); ++t) {
    for (const model::PathPair& pair : genes[t].pairs) filler.put(t, pair.regulator, pair.*score);
  }
  return filler.take();
}

}  // namespace evidence
