#include "model/phase_covariates.hpp"

namespace model {

Covariates phase_covariates(std::size_t sample_count, const std::vector<TimeSeries>& series, double until) {
  Covariates out;
  out.values.assign(series.size() * sample_count, 0.0);
  for (std::size_t c = 0; c < series.size(); ++c) {
    out.names.push_back("phase " + series[c].name);
    for (std::size_t t = 0; t < series[c].samples.size(); ++t) {
      if (series[c].times[t] < until) out.values[c * sample_count + series[c].samples[t]] = 1.0;
    }
  }
  return out;
}

}  // namespace model
