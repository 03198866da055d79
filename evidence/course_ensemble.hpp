// One ranking of the pairs from time courses alone, by five readings of the
// same intervals combined (combined_ranking.hpp):
//
//   plain fit           the per-gene L1 fit at lambda_ratio x lambda_max with
//                       a free intercept (the decay term penalised), ranked
//                       by scaled size (fit_scores.hpp)
//   phase fit           the same with the phase covariates of the courses
//                       (model/phase_covariates.hpp, perturbed before
//                       each course's switch) and a free decay term
//   phase correlation   the slope correlation (slope_correlation.hpp) with
//                       the intercept, the phase covariates and the free
//                       decay term as the free terms
//   plain correlation   the same without the phase covariates
//   subset average      each regulator's posterior probability over the
//                       small least-squares models with and without the
//                       phase covariates (subset_average.hpp), as the angle
//                       asin(sqrt(p)): on the raw probabilities the bulk of
//                       the source is tiny beside its best pairs and it
//                       would outvote the others, and beside knockouts the
//                       knockouts too
//
// The fits and the correlations read the regulators through their
// saturation (saturated_study.hpp: x / (k + x), k the regulator's median
// level, where its levels are positive); the subset average reads the levels
// as they are. The fits are sparse and multivariate (two or three regulators
// per target, the rest 0), the correlations dense and one regulator at a
// time, the subset average dense and a few regulators at a time; with and
// without the phase terms, each family reads the courses' perturbations two
// ways. Pairs that several readings find rise above those one finds, and the
// dense readings order the pairs the fits leave at 0. The study's own
// covariates, if any, are kept in every reading.
//
// The readings, the saturation, the median bulk and the fits' ratio 0.2 are
// chosen on the DREAM4 time courses, one setting for both network sizes,
// where the ensemble ranks both sizes better than its fits and correlations
// do alone (bench/README.md, Accuracy on DREAM4: the time courses alone,
// several readings combined; The subset average, for its angle scale).
#pragma once

#include <vector>

#include "evidence/combined_ranking.hpp"
#include "evidence/pair_scores.hpp"
#include "model/phase_covariates.hpp"
#include "model/study_data.hpp"

namespace evidence {

struct CourseEnsembleOptions {
  double lambda_ratio = 0.2;  // the fits' weight, a share of each gene's lambda_max; in (0, 1]
  // The phase covariates: 1 at a course's time points before its switch.
  model::PhaseSwitch perturbed_until = 500.0;
  Bulk bulk = Bulk::median;  // of the combination
  unsigned threads = 0;      // genes fitted at once; 0: the process's thread budget
};

// Over study.regulators x study.targets; the study must have time courses
// (std::invalid_argument otherwise, and for whatever the fit refuses).
PairScores course_ensemble(const model::StudyData& study, const CourseEnsembleOptions& options);

// The five readings before their combination, in the order above (for the
// benchmark's study of them).
std::vector<PairScores> course_ensemble_sources(const model::StudyData& study, const CourseEnsembleOptions& options);

}  // namespace evidence
