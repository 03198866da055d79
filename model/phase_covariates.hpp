// Covariates for time courses whose perturbation differs from course to
// course: one indicator per course, 1 at that course's time points before
// its switch time (the perturbation acts), 0 elsewhere, other courses'
// samples and samples in no course included.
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
//
// The switch is one time T the user knows, or estimated course by course
// from the levels (estimated_switch_time): the time at which an indicator of
// the intervals before it explains most of the genes' slopes beyond what a
// constant and each gene's own level (its decay) explain. That is the model
// each gene's fit takes with the indicator, short of the regulators; a
// release turns the pushed genes round at levels where they rested before,
// which neither the constant nor the decay can follow. A push that is never
// released moves its genes to another rest, which the constant and the decay
// do follow: there the best indicator explains little, and the course takes
// a per-course offset (its indicator 1 at every time point) in its place.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "model/study_data.hpp"

namespace model {

// When the courses' perturbations end: at `until` in every course, or, with
// none, at each course's estimated switch time.
struct PhaseSwitch {
  PhaseSwitch() = default;
  PhaseSwitch(double time) : until(time) {}  // NOLINT(google-explicit-constructor): a known time reads as one
  std::optional<double> until;
};

// The switch time of `course` over the genes of `levels`: the start t_j of
// the interval j (2 <= j <= m - 2 of its m intervals, so that two intervals
// lie on either side) whose indicator of intervals 0 .. j - 1 lowers most the
// residual sum of squares of the least-squares fit of each gene's interval
// slopes by a constant and its level at the interval's start, summed over the
// genes; the first such j on a tie. The switch is taken only where the
// Bayesian information criterion prefers it: summed over the genes, each with
// its own noise variance, m log(RSS without / RSS with the indicator) less
// log m for its coefficient, less log(genes x m) once for the time itself,
// above 0 (genes that a constant and their level fit to rounding left out).
// Otherwise, and in a course of fewer than five time points, the course has
// none: its switch lies after its last time point, and its indicator is 1 at
// every one of them (a per-course offset).
double estimated_switch_time(const LevelMatrix& levels, const TimeSeries& course);

// The switch time of each course of `study`, in the order of its series.
std::vector<double> switch_times(const StudyData& study, const PhaseSwitch& phase_switch);

// Named "phase <course name>", in the order of `series`, course c's
// indicator 1 before `until[c]`; `sample_count` is the study's.
Covariates phase_covariates(std::size_t sample_count, const std::vector<TimeSeries>& series,
                            const std::vector<double>& until);
// The same with one time for every course.
Covariates phase_covariates(std::size_t sample_count, const std::vector<TimeSeries>& series, double until);

// The study's covariates, then the phase covariates of its courses.
void add_phase_covariates(StudyData& study, const PhaseSwitch& phase_switch);

}  // namespace model
