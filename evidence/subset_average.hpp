// A dense per-pair score from the rows of the per-gene model: the posterior
// probability that a regulator belongs in the target's model, averaged over
// the small models of a few regulators each and over alternative sets of
// free terms.
//
// For each target g, over the rows of model::SharedDesign (time course: each
// interval, g's slope against the levels at the interval's start):
//
//   candidates  the `candidates` regulators (other than g) with the largest
//               slope correlation (slope_correlation.hpp) given the free
//               terms of the first alternative; ties by regulator order
//   models      every alternative a (the same study with its own free
//               covariates: with and without the courses' phase covariates,
//               say) with every subset S of at most `largest` candidates:
//               the least-squares fit of g's response on a's free terms (the
//               intercept, a's covariates and, with SelfTerm::free, g's own
//               level) and the levels of S
//   weight      exp(-(n ln(RSS / n) + penalty x p ln n) / 2) / C(k, |S|), with
//               n rows, p the free terms and regulators of the model, k the
//               candidates: the Bayesian information criterion with its
//               parameter term times `penalty`, under a prior that makes
//               every subset size, and every alternative, equally likely
//   score_rg    the sum of the normalised weights of the models that hold r:
//               in [0, 1]; 0 for a regulator never screened in
//
// A target whose response the free terms explain exactly scores 0 for every
// regulator. Consecutive intervals of a course are not independent draws,
// so the plain criterion (penalty 1) trusts small gains in fit too much; the
// default 1.5 counts the evidence of about two rows in three (chosen on the
// DREAM4 networks from a flat range, 1.5 to 2.5, where 1 ranks worse;
// bench/README.md, The subset average).
//
// Where the L1 fit keeps one model per target and the slope correlation
// reads one regulator at a time, this weighs every small model by how well
// it fits, so a regulator that helps only beside another still scores, and
// the average over the free terms keeps the reading from hinging on whether
// the courses' pushes are modelled.
#pragma once

#include <cstddef>
#include <vector>

#include "evidence/pair_scores.hpp"
#include "model/fit_options.hpp"
#include "model/study_data.hpp"

namespace evidence {

struct SubsetAverageOptions {
  std::size_t candidates = 10;  // regulators screened in per target
  std::size_t largest = 3;      // regulators in a model at most
  double penalty = 1.5;         // on the criterion's parameter term; > 0
  unsigned threads = 0;         // targets at once; 0: the process's thread budget
};

// Over the regulators x targets of the alternatives, which must be the same
// study (same levels, courses, regulators and targets) with their own
// covariates, at least one (std::invalid_argument otherwise, and for what
// model::SharedDesign refuses). `options` as for model::fit_study (only the
// intercept and the self term matter here).
PairScores subset_average(const std::vector<const model::StudyData*>& alternatives, const model::FitOptions& options,
                          const SubsetAverageOptions& average = {});

}  // namespace evidence
