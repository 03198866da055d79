// What a fit of the per-gene model gives back: one GeneFit per target gene,
// in the order of StudyData::targets, and counts over the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace model {

// One regulator's fitted effect on a target.
struct Strength {
  std::size_t regulator = 0;  // gene index
  double strength = 0;        // in the data's units: response units per regulator unit
  // |strength| x sd(regulator) / sd(response) over the gene's rows (with a
  // constant response, sd 1): the size edges are ranked by. Under scaling it
  // is the size of the strength fitted on the scaled data.
  double scaled_size = 0;
};

// The solver's verdict on a program.
enum class SolveOutcome {
  optimal,     // simplex optimum, confirmed by recomputing the objective
  unbounded,   // simplex outcome 1
  infeasible,  // simplex outcome -1
  stalled,     // simplex outcome 2 (given up)
  inexact,     // outcome 0, but the objective recomputed from the values disagrees
};

// "optimal", "unbounded", "infeasible", "stalled" or "inexact".
inline const char* outcome_name(SolveOutcome outcome) {
  switch (outcome) {
    case SolveOutcome::optimal:
      return "optimal";
    case SolveOutcome::unbounded:
      return "unbounded";
    case SolveOutcome::infeasible:
      return "infeasible";
    case SolveOutcome::stalled:
      return "stalled";
    case SolveOutcome::inexact:
      return "inexact";
  }
  return "not optimal";
}

struct GeneFit {
  std::size_t target = 0;  // gene index
  // Non-zero strengths of the regulators (and of the gene's own level when
  // FitOptions::self_edges), in the order of StudyData::regulators, the self
  // term last when it is not among them.
  std::vector<Strength> strengths;
  double self_strength = 0;                 // the own-level (decay) term, 0 when not fitted
  double intercept = 0;                     // 0 without FitOptions::intercept
  std::vector<double> covariate_strengths;  // one per covariate, data units (0 for one left out)
  double lambda = 0;                        // the weight used
  double lambda_max = 0;                    // the smallest weight at which every penalised strength is 0
  SolveOutcome outcome = SolveOutcome::optimal;
  SolveOutcome lambda_max_outcome = SolveOutcome::optimal;
  double objective = 0;  // sum of absolute residuals + lambda x penalised sizes, in the fitted (scaled) units
  std::int32_t simplex_outcome = 0;

  // The outcome a front end reports: lambda_max's when that was not found
  // optimal, else the program's.
  SolveOutcome reported_outcome() const {
    return lambda_max_outcome != SolveOutcome::optimal ? lambda_max_outcome : outcome;
  }
};

struct FitCounts {
  std::size_t genes = 0;
  std::size_t optimal = 0;  // genes whose program and lambda_max were solved to optimality
  std::size_t not_optimal = 0;
  std::size_t edges = 0;  // non-zero strengths in all GeneFit::strengths
};

// The counts over `genes`.
inline FitCounts counts_of(const std::vector<GeneFit>& genes) {
  FitCounts counts;
  counts.genes = genes.size();
  for (const GeneFit& gene : genes) {
    const bool optimal = gene.outcome == SolveOutcome::optimal && gene.lambda_max_outcome == SolveOutcome::optimal;
    ++(optimal ? counts.optimal : counts.not_optimal);
    counts.edges += gene.strengths.size();
  }
  return counts;
}

struct FitResult {
  std::vector<GeneFit> genes;
  FitCounts counts;
  // Regressors left out and responses not scaled, one line each, naming the
  // gene; for the caller to show.
  std::vector<std::string> warnings;

  bool all_optimal() const { return counts.not_optimal == 0; }
};

}  // namespace model
