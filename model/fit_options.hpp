// The settings of one fit of the per-gene model (fit.hpp).
//
// Each target gene's program is an L1 fit of its response (the slope over
// each interval of a time course, or its level in each steady-state sample)
// by its regressors, plus a penalty weight lambda times the sum of the
// absolute strengths of the penalised ones, each multiplied by its pair's
// penalty factor. Terms that are free of penalty (an intercept, covariates,
// pairs with factor 0, a free decay term) are fitted but never zeroed by the
// penalty.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

namespace model {

// How a gene's own level enters its time-course fit (the steady-state model
// never lets a gene explain itself: its own level is always left out).
enum class SelfTerm {
  // Always a regressor, penalised like a TF (its pair's factor applies), also
  // when the gene is not among the regulators: the gene's decay term.
  penalised,
  // Always a regressor, free of penalty.
  free,
  // Never a regressor, also when the gene is among the regulators.
  excluded,
  // A regressor only when the gene is among the regulators, penalised like
  // any other: the fixed-layout programs' model, where TFs and genes are
  // separate rows.
  as_regulator,
};

struct FitOptions {
  // The penalty weight; replaced by lambda_ratio x lambda_max when
  // lambda_ratio is set. >= 0.
  double lambda = 1.0;
  // In (0, 1]: each gene's weight is this share of its own lambda_max.
  std::optional<double> lambda_ratio;
  // A free constant per gene (a basal rate, a baseline level).
  bool intercept = false;
  // Every regressor and the response divided by its standard deviation over
  // the gene's rows before fitting; constant regressors are left out.
  bool scale = false;
  SelfTerm self_term = SelfTerm::penalised;
  // The self term's strength is reported among the gene's edges.
  bool self_edges = false;
  // Each program solved on a working set of its columns, priced against all
  // of them (working_set.hpp); false: on every column from the start. Both
  // give an optimum of the same program; this changes only the time taken.
  bool working_set = true;
  // Genes solved at once; 0: the process's thread budget.
  unsigned threads = 0;
  // Called after each gene's fit with the count of genes fitted so far, from
  // any of the fit's threads (so it must be safe to call concurrently, and
  // counts may arrive out of order); none: nothing is called.
  std::function<void(std::size_t)> on_gene_done;
};

}  // namespace model
