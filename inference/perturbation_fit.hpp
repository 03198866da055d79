// --perturbation-fit: the steady-state fit of the perturbation experiments
// themselves.
//
// A regression of every gene's level on the others' over knockout and
// knockdown states sees each regulator's knockout as a single sample, while
// the regulator's noise in every other sample costs the fit of that one
// sample more than it gains; and in a gene's own knockout its level is the
// experiment's, so that sample is explained by the genes it regulates. Here
// the fit takes in place of each level its departure from the gene's
// resting level (evidence::resting_levels) where that departure stands out
// of the gene's noise, and 0 elsewhere, so that what the fit explains is
// the perturbations' effects and not the noise; and each gene's own
// knockout and knockdown are left out of its fit.
//
// The rows: the knockouts, the knockdowns and the wildtype (each table that
// is given), in place of the study's own samples, which give the genes
// alone: a state of many rates changed at once (a multifactorial state)
// moves every gene, so that its departures are no single perturbation's
// and drown those of the knockouts. A gene's
// noise spread is 1.4826 times its median absolute departure over the rows
// (the standard deviation of normal noise, which most samples of a gene
// hold), and a departure stands out where normal noise of that spread
// would pass it in kNoiseDepartures of the gene's rows on average: about
// 2.3 spreads over 21 rows, 3 over 201. A fixed count of spreads either
// lets the noise of many rows through or drops the effects of few.
//
// The pairs are ranked by an ensemble of such fits along the weight: each
// pair's scaled sizes summed over the fits at kEnsembleRatios x lambda_max,
// so that a pair scores by how early and how strongly it enters.
// (bench/README.md, The steady-state fit of the perturbations.)
#pragma once

#include <cstddef>
#include <vector>

#include "evidence/pair_scores.hpp"
#include "model/fit_options.hpp"
#include "model/fit_result.hpp"
#include "model/study_data.hpp"

namespace inference {

// The rows of a gene, on average, whose noise alone stands out.
inline constexpr double kNoiseDepartures = 0.5;

// The weights of the ensemble, as shares of each gene's lambda_max.
inline constexpr double kEnsembleRatios[] = {0.8, 0.6, 0.4, 0.2, 0.1, 0.05};

// How many noise spreads a departure passes to stand out over `rows` rows.
double departure_threshold(std::size_t rows);

// The departures of a study with perturbation tables, and the rows of
// each gene's own knockout and knockdown in them.
struct DepartureStudy {
  // The study's genes, regulators, targets and penalty factors, no
  // covariates (a covariate holds values of the study's own samples); its
  // samples are the perturbation tables' names after `ko:`, `kd:` or `wt:`.
  model::StudyData study;
  std::vector<std::vector<std::size_t>> own_rows;  // per gene index, increasing
};

// The perturbation tables must hold the study's genes in its order
// (tables::load_study reads them so); std::invalid_argument otherwise.
DepartureStudy departure_study(const model::StudyData& study);

// The fit of every target of `departures`, each with its own rows left out,
// in the order of its targets: one program per gene as model::fit_study
// fits it, the genes spread over options.threads.
model::FitResult fit_departures(const DepartureStudy& departures, const model::FitOptions& options);

// The ensemble's score of every pair over departures.study's regulators x
// targets: the fits of fit_departures at each of kEnsembleRatios (the
// options' other settings kept, options.on_gene_done not called).
evidence::PairScores departure_ensemble(const DepartureStudy& departures, const model::FitOptions& options);

}  // namespace inference
