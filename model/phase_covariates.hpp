// Covariates for time courses whose perturbation differs from course to
// course: one indicator per course, 1 at that course's time points before
// `until` (the perturbation acts), 0 elsewhere, other courses' samples and
// samples in no course included.
//
// A perturbation that acts on its own genes in each course (DREAM4's time
// courses: a third of the genes pushed from t = 0 until t = 500, then
// released) moves those genes' slopes by an amount no regulator explains.
// One indicator shared by every course cannot take that up, since a gene is
// pushed in some courses and not in others; an indicator per course, free of
// penalty in every gene's fit, gives each gene its own shift in each course,
// and the regulators explain the rest. A row takes its covariates' values at
// its interval's start, so the interval that ends at the release still
// counts as perturbed.
#pragma once

#include <cstddef>
#include <vector>

#include "model/study_data.hpp"

namespace model {

// Named "phase <course name>", in the order of `series`; `sample_count` is
// the study's.
Covariates phase_covariates(std::size_t sample_count, const std::vector<TimeSeries>& series, double until);

// The study's covariates, then the phase covariates of its time courses.
void add_phase_covariates(StudyData& study, double until);

}  // namespace model
