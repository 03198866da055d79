// The per-gene model: every target gene's penalised L1 fit (design.hpp,
// l1_program.hpp), one independent program per gene, solved in double
// precision by the project's simplex on several threads.
//
// For each gene: its design is built, its lambda_max computed exactly
// (lambda_max.hpp), its weight set (FitOptions::lambda, or lambda_ratio x
// lambda_max), and its program solved; at a weight >= lambda_max the fit is
// the free terms' alone, with every penalised strength 0. Genes are handed
// out to common::parallel_workers under the process's thread budget, each
// thread keeping one workspace; every gene's result depends on its own data
// only, so results are the same on any number of threads. Nothing is
// printed: warnings are collected in the result.
#pragma once

#include "model/fit_options.hpp"
#include "model/fit_result.hpp"
#include "model/study_data.hpp"

namespace model {

// Throws std::invalid_argument on a study or options that cannot be fitted
// (an index out of range, a level that is not finite, times that do not
// increase, a negative factor, a weight out of range).
FitResult fit_study(const StudyData& study, const FitOptions& options);

}  // namespace model
