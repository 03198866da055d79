/*
 * Measures how far, and in which direction, a perturbation moves each target from its resting
 * level. The levels from resting_levels can serve as the reference of both perturbation_deviation
 * and perturbation_signs. Those two check their input first, then go target by target, so each
 * spread is computed once, and fill the same regulator-major layout. Both leave 0 for self pairs
 * and for targets without spread.
 */
#include "evidence/perturbation_deviation.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "evidence/median.hpp"

namespace evidence {

namespace {

// The squares are divided by n, not n - 1: levels 1, 3 and 5 give sqrt(8 / 3), about 1.63. The
// matrix needs at least one sample, which check_matrix ensures by rejecting every target of a
// matrix without genes.
double standard_deviation(const model::LevelMatrix& matrix, std::size_t gene) {
  const std::size_t n = matrix.sample_count();
  double mean = 0;
  for (std::size_t s = 0; s < n; ++s) mean += matrix.at(gene, s);
  mean /= static_cast<double>(n);
  double squares = 0;
  for (std::size_t s = 0; s < n; ++s) squares += (matrix.at(gene, s) - mean) * (matrix.at(gene, s) - mean);
  return std::sqrt(squares / static_cast<double>(n));
}

}  // namespace

std::vector<double> resting_levels(const model::Perturbations& perturbations) {
  const model::LevelMatrix* matrices[] = {&perturbations.knockouts, &perturbations.knockdowns, &perturbations.wildtype};
  std::size_t genes = 0;
  for (const model::LevelMatrix* matrix : matrices) genes = std::max(genes, matrix->gene_count());
  std::vector<double> levels(genes);
  std::vector<double> samples;
  for (std::size_t g = 0; g < genes; ++g) {
    samples.clear();
    for (const model::LevelMatrix* matrix : matrices) {
      // `genes` is the largest gene count of the three, so a matrix with fewer is skipped whole
      // and not indexed past its end.
      if (matrix->gene_count() != genes) continue;  // a matrix not given
      for (std::size_t s = 0; s < matrix->sample_count(); ++s) {
        // Gene g's own perturbation is not its resting level.
        if (matrix != &perturbations.wildtype && s == g) continue;
        samples.push_back(matrix->at(g, s));
      }
    }
    levels[g] = samples.empty() ? 0.0 : median(samples);
  }
  return levels;
}

namespace {

void check_matrix(const model::LevelMatrix& perturbed, const std::vector<double>& reference,
                  const std::vector<std::size_t>& regulators, const std::vector<std::size_t>& targets) {
  // The matrix must be square because a regulator's gene index is also used as its sample index.
  if (perturbed.sample_count() != perturbed.gene_count() || reference.size() != perturbed.gene_count()) {
    throw std::invalid_argument("a perturbation matrix has one sample per gene and one reference level per gene");
  }
  const auto outside = [&](std::size_t gene) { return gene >= perturbed.gene_count(); };
  if (std::any_of(regulators.begin(), regulators.end(), outside) ||
      std::any_of(targets.begin(), targets.end(), outside)) {
    throw std::invalid_argument("a regulator or target is not a gene of the perturbation matrix");
  }
}

}  // namespace

PairScores perturbation_deviation(const model::LevelMatrix& perturbed, const std::vector<double>& reference,
                                  const std::vector<std::size_t>& regulators, const std::vector<std::size_t>& targets) {
  check_matrix(perturbed, reference, regulators, targets);
  PairScores scores(regulators, targets);
  for (std::size_t t = 0; t < targets.size(); ++t) {
    const std::size_t target = targets[t];
    const double spread = standard_deviation(perturbed, target);
    // Written as a negation so that a NaN spread is passed over too; the target's scores stay 0
    // instead of being divided by 0.
    if (!(spread > 0)) continue;
    for (std::size_t r = 0; r < regulators.size(); ++r) {
      if (scores.is_self(r, t)) continue;
      // A level of 2 against a reference of 5, with spread 1.5, scores 3 / 1.5 = 2.
      scores.at(r, t) = std::abs(perturbed.at(target, regulators[r]) - reference[target]) / spread;
    }
  }
  return scores;
}

std::vector<int> perturbation_signs(const model::LevelMatrix& perturbed, const std::vector<double>& reference,
                                    const std::vector<std::size_t>& regulators,
                                    const std::vector<std::size_t>& targets) {
  check_matrix(perturbed, reference, regulators, targets);
  std::vector<int> signs(regulators.size() * targets.size(), 0);
  for (std::size_t t = 0; t < targets.size(); ++t) {
    const std::size_t target = targets[t];
    if (!(standard_deviation(perturbed, target) > 0)) continue;
    for (std::size_t r = 0; r < regulators.size(); ++r) {
      if (regulators[r] == target) continue;
      const double change = perturbed.at(target, regulators[r]) - reference[target];
      // The sign is the reverse of the change: a level of 2 against a reference of 5 changes by -3
      // and gives +1.
      signs[r * targets.size() + t] = change < 0 ? 1 : change > 0 ? -1 : 0;
    }
  }
  return signs;
}

}  // namespace evidence
