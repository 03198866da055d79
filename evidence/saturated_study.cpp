/*
 * Builds a study whose regulators are transformed copies of genes, and carries scores on those
 * copies back. Copies are only appended after the original genes, so target indices stay valid
 * without renumbering. The regulator list keeps its order and its repeats, which lets
 * on_original_regulators restore the indices by position.
 */
#include "evidence/saturated_study.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

#include "evidence/median.hpp"

namespace evidence {

model::StudyData saturated_study(const model::StudyData& study) {
  model::StudyData out;
  out.series = study.series;
  out.covariates = study.covariates;
  out.targets = study.targets;
  out.levels = study.levels;
  const std::size_t genes = study.levels.gene_count();
  const std::size_t samples = study.levels.sample_count();
  constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> copy_of(genes, none);  // gene -> its copy
  for (std::size_t gene : study.regulators) {
    if (copy_of[gene] != none) {  // listed twice: the same copy
      out.regulators.push_back(copy_of[gene]);
      continue;
    }
    const std::size_t copy = out.levels.genes.size();
    copy_of[gene] = copy;
    out.regulators.push_back(copy);
    out.levels.genes.push_back(study.levels.genes[gene] + " (saturated)");
    const auto first = study.levels.values.begin() + static_cast<std::ptrdiff_t>(gene * samples);
    std::vector<double> levels(first, first + static_cast<std::ptrdiff_t>(samples));
    // The sample check matters because all_of holds for an empty range and median needs a value.
    const bool positive = samples > 0 && std::all_of(levels.begin(), levels.end(), [](double x) { return x > 0; });
    if (positive) {
      const double k = median(levels);
      // Levels 1, 2, 6 have k = 2 and become 1/3, 1/2, 3/4; positive levels keep the divisor above
      // 0.
      for (double& x : levels) x = x / (k + x);
    }
    out.levels.values.insert(out.levels.values.end(), levels.begin(), levels.end());
  }
  for (const model::PenaltyFactor& f : study.penalty_factors)
    if (copy_of[f.regulator] != none) out.penalty_factors.push_back({copy_of[f.regulator], f.target, f.factor});
  // A copy has a different index from its original, so is_self cannot recognise the pair; the
  // infinite factor excludes it instead.
  for (std::size_t target : study.targets)
    if (copy_of[target] != none)
      out.penalty_factors.push_back({copy_of[target], target, std::numeric_limits<double>::infinity()});
  return out;
}

PairScores on_original_regulators(PairScores scores, const model::StudyData& original) {
  if (scores.regulators.size() != original.regulators.size() || scores.targets != original.targets)
    throw std::invalid_argument("scores of another study's pairs");
  // The indices must be restored before the loop, since is_self compares them with the targets.
  scores.regulators = original.regulators;
  for (std::size_t r = 0; r < scores.regulators.size(); ++r)
    for (std::size_t t = 0; t < scores.targets.size(); ++t)
      if (scores.is_self(r, t)) scores.at(r, t) = 0;
  return scores;
}

}  // namespace evidence
