/*
 * Builds one 0/1 column per time course and appends these columns, stored course after course, to
 * a study's covariates.
 */
#include "model/phase_covariates.hpp"

namespace model {

Covariates phase_covariates(std::size_t sample_count, const std::vector<TimeSeries>& series, double until) {
  Covariates out;
  out.values.assign(series.size() * sample_count, 0.0);
  for (std::size_t c = 0; c < series.size(); ++c) {
    out.names.push_back("phase " + series[c].name);
    for (std::size_t t = 0; t < series[c].samples.size(); ++t) {
      // Column c starts at c * sample_count: with 10 samples, sample 3 of course 2 is index 23. A
      // time equal to until stays 0.
      if (series[c].times[t] < until) out.values[c * sample_count + series[c].samples[t]] = 1.0;
    }
  }
  return out;
}

void add_phase_covariates(StudyData& study, double until) {
  Covariates phases = phase_covariates(study.levels.sample_count(), study.series, until);
  Covariates& covariates = study.covariates;
  covariates.names.insert(covariates.names.end(), phases.names.begin(), phases.names.end());
  covariates.values.insert(covariates.values.end(), phases.values.begin(), phases.values.end());
}

}  // namespace model
