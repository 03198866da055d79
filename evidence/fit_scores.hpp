// A fit of the per-gene model as a source of per-pair evidence: each pair's
// scaled size (model::Strength::scaled_size, the size edges are ranked by),
// 0 for a pair the fit left at 0; or a path fit's (model/path_fit.hpp) per
// pair score along its path (its entry ratio or stability score), 0 for a
// pair the path never gave a strength. The self term, reported among a
// gene's strengths with FitOptions::self_edges, is never a pair.
#pragma once

#include <vector>

#include "evidence/pair_scores.hpp"
#include "model/fit_result.hpp"
#include "model/path_result.hpp"
#include "model/study_data.hpp"

namespace evidence {

// Over study.regulators x study.targets; `fit` is the fit of that study
// (one GeneFit per target, in the order of study.targets).
PairScores fit_scores(const model::FitResult& fit, const model::StudyData& study);

// The same over a path fit of the study (one GenePath per target, in the
// order of study.targets): each pair's `score` (&model::PathPair::stability,
// say).
PairScores path_scores(const std::vector<model::GenePath>& genes, const model::StudyData& study,
                       double model::PathPair::*score);

}  // namespace evidence
