// A dense per-pair score from the rows of the per-gene model: how closely a
// regulator's level follows the target's response once the terms the fit
// leaves free of penalty have taken their share, each regulator on its own.
//
// Over the rows of model::SharedDesign (time course: each interval, the
// target's slope against the levels at the interval's start; steady state:
// each sample), for the pair (regulator r, target g):
//
//   free terms  the intercept (FitOptions::intercept), every covariate of the
//               study (phase covariates, model/phase_covariates.hpp, say),
//               and in a time course with SelfTerm::free the target's own
//               level (its decay)
//   score_rg    |partial correlation of r's level and g's response given the
//               free terms|: both cleared of the free terms by least squares,
//               then the cosine of the two residuals; 0 when either residual
//               is zero (r's level is a free term's, or g's response is
//               explained by them)
//
// Without an intercept the residuals are not centred (the cosine, as the fit
// would see them). The score is unchanged by scaling any gene and by adding
// a constant to a level when the intercept is free. It is the one-regulator
// reading of the fit: where the L1 fit picks two or three regulators per
// target and scores the rest 0, this scores every pair, so that a
// combination (combined_ranking.hpp) of both ranks the pairs the fit passes
// over, and pairs that both methods find rise above those only one finds.
//
// Alone it ranks no better than the fits; with and without the phase
// covariates beside the L1 fits (the first four readings of
// course_ensemble.hpp) it ranks the DREAM4 time courses better than the
// best single reading of each size (bench/README.md, Accuracy on DREAM4:
// the time courses alone, several readings combined).
#pragma once

#include "evidence/pair_scores.hpp"
#include "model/fit_options.hpp"
#include "model/study_data.hpp"

namespace evidence {

// Over study.regulators x study.targets; `options` as for model::fit_study
// (its checks and its faults, std::invalid_argument; only the intercept and
// the self term matter here).
PairScores slope_correlation(const model::StudyData& study, const model::FitOptions& options);

}  // namespace evidence
