#include "model/phase_covariates.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace model {

namespace {

// The values of `v` over a course's intervals less their least-squares fit by
// a constant and the levels `x` (a constant alone where `x` is flat).
std::vector<double> residual(const std::vector<double>& v, const std::vector<double>& x) {
  const double n = static_cast<double>(v.size());
  double mean_v = 0, mean_x = 0;
  for (std::size_t k = 0; k < v.size(); ++k) {
    mean_v += v[k] / n;
    mean_x += x[k] / n;
  }
  double sxx = 0, sxv = 0;
  for (std::size_t k = 0; k < v.size(); ++k) {
    sxx += (x[k] - mean_x) * (x[k] - mean_x);
    sxv += (x[k] - mean_x) * (v[k] - mean_v);
  }
  const double slope = sxx > 0 ? sxv / sxx : 0;
  std::vector<double> out(v.size());
  for (std::size_t k = 0; k < v.size(); ++k) out[k] = v[k] - mean_v - slope * (x[k] - mean_x);
  return out;
}

// By how much an indicator of the first `j` intervals lowers the residual
// sum of squares of one gene's slopes fitted by a constant and its level.
double indicator_gain(const std::vector<double>& slopes, const std::vector<double>& starts, std::size_t j) {
  std::vector<double> indicator(slopes.size(), 0.0);
  std::fill(indicator.begin(), indicator.begin() + static_cast<std::ptrdiff_t>(j), 1.0);
  const std::vector<double> rz = residual(indicator, starts), ry = residual(slopes, starts);
  double zz = 0, zy = 0;
  for (std::size_t k = 0; k < rz.size(); ++k) {
    zz += rz[k] * rz[k];
    zy += rz[k] * ry[k];
  }
  return zz > 0 ? zy * zy / zz : 0;
}

// The sum of squares of `v` about its mean.
double centred_sum_of_squares(const std::vector<double>& v) {
  double mean = 0, out = 0;
  for (const double value : v) mean += value / static_cast<double>(v.size());
  for (const double value : v) out += (value - mean) * (value - mean);
  return out;
}

// One gene's slopes over a course: their spread about their mean, the
// residual sum of squares of their fit by a constant and the gene's level,
// and what the best switch's indicator takes off that.
struct SlopeFit {
  double spread = 0;
  double rss = 0;
  double gain = 0;
};

// The Bayesian information criterion of the fits without the indicator less
// that of the fits with it at one switch (positive: the switch is the better
// model), over `intervals` slopes per gene. Each gene has its own noise
// variance, so its term is its log-likelihood ratio, m log(rss / (rss -
// gain)), less log m for its indicator's coefficient; the switch time, read
// from all the genes' slopes, costs log(genes x m) once. A gene that a
// constant and its level fit to rounding of its own spread carries no
// evidence; the ratio of any other is capped at 1e12, so that a gene the
// indicator fits to rounding counts as a strong, finite case.
double switch_evidence(const std::vector<SlopeFit>& genes, std::size_t intervals) {
  const double m = static_cast<double>(intervals);
  double evidence = -std::log(m * static_cast<double>(genes.size()));
  for (const SlopeFit& gene : genes) {
    if (!(gene.rss > 1e-12 * gene.spread)) continue;
    const double after = std::max(gene.rss - gene.gain, 1e-12 * gene.rss);
    evidence += m * std::log(gene.rss / after) - std::log(m);
  }
  return evidence;
}

}  // namespace

double estimated_switch_time(const LevelMatrix& levels, const TimeSeries& course) {
  const std::size_t intervals = course.times.size() - 1;
  const double no_switch = std::numeric_limits<double>::infinity();
  if (intervals < 4) return no_switch;
  const std::size_t genes = levels.gene_count();
  std::vector<double> gains(intervals, 0.0);
  // gene_gains[j * genes + gene]: the gain of the indicator of the first j
  // intervals in gene's fit.
  std::vector<double> gene_gains(intervals * genes, 0.0);
  std::vector<SlopeFit> fits(genes);
  std::vector<double> slopes(intervals), starts(intervals);
  for (std::size_t gene = 0; gene < genes; ++gene) {
    for (std::size_t k = 0; k < intervals; ++k) {
      starts[k] = levels.at(gene, course.samples[k]);
      const double rise = levels.at(gene, course.samples[k + 1]) - starts[k];
      slopes[k] = rise / (course.times[k + 1] - course.times[k]);
    }
    for (std::size_t j = 2; j + 2 <= intervals; ++j) {
      const double gain = indicator_gain(slopes, starts, j);
      gene_gains[j * genes + gene] = gain;
      gains[j] += gain;
    }
    fits[gene].spread = centred_sum_of_squares(slopes);
    for (const double r : residual(slopes, starts)) fits[gene].rss += r * r;
  }
  std::size_t best = 2;
  for (std::size_t j = 3; j + 2 <= intervals; ++j) {
    if (gains[j] > gains[best]) best = j;
  }
  for (std::size_t gene = 0; gene < genes; ++gene) fits[gene].gain = gene_gains[best * genes + gene];
  return switch_evidence(fits, intervals) > 0 ? course.times[best] : no_switch;
}

std::vector<double> switch_times(const StudyData& study, const PhaseSwitch& phase_switch) {
  std::vector<double> out;
  for (const TimeSeries& course : study.series) {
    out.push_back(phase_switch.until ? *phase_switch.until : estimated_switch_time(study.levels, course));
  }
  return out;
}

Covariates phase_covariates(std::size_t sample_count, const std::vector<TimeSeries>& series,
                            const std::vector<double>& until) {
  Covariates out;
  out.values.assign(series.size() * sample_count, 0.0);
  for (std::size_t c = 0; c < series.size(); ++c) {
    out.names.push_back("phase " + series[c].name);
    for (std::size_t t = 0; t < series[c].samples.size(); ++t) {
      if (series[c].times[t] < until[c]) out.values[c * sample_count + series[c].samples[t]] = 1.0;
    }
  }
  return out;
}

Covariates phase_covariates(std::size_t sample_count, const std::vector<TimeSeries>& series, double until) {
  return phase_covariates(sample_count, series, std::vector<double>(series.size(), until));
}

void add_phase_covariates(StudyData& study, const PhaseSwitch& phase_switch) {
  Covariates phases = phase_covariates(study.levels.sample_count(), study.series, switch_times(study, phase_switch));
  Covariates& covariates = study.covariates;
  covariates.names.insert(covariates.names.end(), phases.names.begin(), phases.names.end());
  covariates.values.insert(covariates.values.end(), phases.values.begin(), phases.values.end());
}

}  // namespace model
