#include "evidence/course_ensemble.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "evidence/fit_scores.hpp"
#include "evidence/saturated_study.hpp"
#include "evidence/slope_correlation.hpp"
#include "evidence/subset_average.hpp"
#include "model/fit.hpp"
#include "model/phase_covariates.hpp"

namespace evidence {

namespace {

// The study with the courses' phase covariates, switching at `switches`, after its own.
model::StudyData with_phases(const model::StudyData& study, const std::vector<double>& switches) {
  model::StudyData out = study;
  const model::Covariates phases = model::phase_covariates(study.levels.sample_count(), study.series, switches);
  out.covariates.names.insert(out.covariates.names.end(), phases.names.begin(), phases.names.end());
  out.covariates.values.insert(out.covariates.values.end(), phases.values.begin(), phases.values.end());
  return out;
}

// A posterior probability p as the angle asin(sqrt(p)), the variance-
// stabilising scale of a proportion. The combination puts each source on the
// scale of its bulk; probabilities crowd near 0 and 1, so the bulk of the
// raw subset average is tiny beside its best pairs and it would outvote
// every other reading (and, beside knockouts, the knockouts); on the angle
// scale its separation is comparable to the others'.
PairScores on_angle_scale(PairScores scores) {
  for (double& v : scores.values) v = std::asin(std::sqrt(std::clamp(v, 0.0, 1.0)));
  return scores;
}

}  // namespace

std::vector<PairScores> course_ensemble_sources(const model::StudyData& study, const CourseEnsembleOptions& options) {
  if (study.series.empty()) throw std::invalid_argument("the course ensemble needs time courses");
  // The switches read from the levels as given, before the saturation.
  const std::vector<double> switches = model::switch_times(study, options.perturbed_until);
  const model::StudyData phased = with_phases(study, switches);

  model::FitOptions plain;
  plain.intercept = true;
  plain.lambda_ratio = options.lambda_ratio;
  plain.threads = options.threads;
  model::FitOptions free_decay = plain;
  free_decay.self_term = model::SelfTerm::free;

  // The fits and correlations read the regulators through their saturation.
  const model::StudyData saturated = saturated_study(study);
  const model::StudyData saturated_phased = with_phases(saturated, switches);
  auto back = [&](PairScores scores) { return on_original_regulators(std::move(scores), study); };
  std::vector<PairScores> sources;
  sources.push_back(back(fit_scores(model::fit_study(saturated, plain), saturated)));
  sources.push_back(back(fit_scores(model::fit_study(saturated_phased, free_decay), saturated_phased)));
  sources.push_back(back(slope_correlation(saturated_phased, free_decay)));
  sources.push_back(back(slope_correlation(saturated, free_decay)));
  SubsetAverageOptions average;
  average.threads = options.threads;
  sources.push_back(on_angle_scale(subset_average({&phased, &study}, free_decay, average)));
  return sources;
}

PairScores course_ensemble(const model::StudyData& study, const CourseEnsembleOptions& options) {
  return combined_ranking(course_ensemble_sources(study, options), options.bulk);
}

}  // namespace evidence
