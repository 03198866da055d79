// How far each target moves when a regulator is perturbed, as a standardised
// score.
//
// Sample k of a perturbation matrix is the steady state with gene k
// perturbed (model::Perturbations). For a regulator i and a target j
//
//   z_ij = |x_j(perturbation of i) - reference_j| / spread_j
//
// where spread_j is the standard deviation of target j over the samples of
// that matrix (every perturbation, divided by their count), and reference_j
// is the unperturbed level of target j: the median of target j over every
// steady state the study has (the knockout, knockdown and wildtype samples
// together) except those that perturb j itself. Most perturbations leave a given target alone, so that median
// is its level at rest, and it holds up against the noise of a single
// wildtype measurement; the wildtype sample is one more value in it, and
// without a wildtype the median is that of the perturbation samples alone.
// (Chosen on the DREAM4 networks over the wildtype alone and the knockouts'
// median alone: bench/README.md, How the rules were chosen.)
//
// A target whose spread is 0 (the same level in every perturbation) gets 0
// for every regulator. Self pairs hold 0.
#pragma once

#include <vector>

#include "evidence/pair_scores.hpp"
#include "model/study_data.hpp"

namespace evidence {

// Per gene of the study: the median over every knockout, knockdown and
// wildtype sample that `perturbations` holds, other than the gene's own
// knockout and knockdown (0 for a gene with no such sample). Empty when it
// holds no matrix.
std::vector<double> resting_levels(const model::Perturbations& perturbations);

// z_ij as above, for the regulators and targets given (gene indices of the
// matrix, whose sample k perturbs gene k). `reference` has one level per gene.
// A matrix that is not square, a reference of another length or an index
// outside the matrix throws std::invalid_argument.
PairScores perturbation_deviation(const model::LevelMatrix& perturbed, const std::vector<double>& reference,
                                  const std::vector<std::size_t>& regulators, const std::vector<std::size_t>& targets);

// The direction of each pair's effect, regulator-major over `regulators` x
// `targets` as perturbation_deviation lays them out: +1 where perturbing the
// regulator lowers the target below its reference (an activator), -1 where
// it raises it (a repressor), 0 for self pairs, equal levels and targets
// with no spread. The same checks as perturbation_deviation.
std::vector<int> perturbation_signs(const model::LevelMatrix& perturbed, const std::vector<double>& reference,
                                    const std::vector<std::size_t>& regulators,
                                    const std::vector<std::size_t>& targets);

}  // namespace evidence
