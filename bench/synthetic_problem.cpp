/*
 * Generates a random signed network and, from it, noisy time courses or steady-state samples. Both
 * kinds of data draw the TF levels first, round them to the printed form, and compute the gene
 * values from the rounded levels, so a reader of the files works from the same inputs. Results
 * depend on the order and number of random draws, so adding or moving one changes what follows it
 * for a given seed.
 */
#include "bench/synthetic_problem.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <stdexcept>

#include "bench/random_source.hpp"

namespace bench {

namespace {

constexpr double kTimeStep = 0.5;
constexpr double kTypicalTfLevel = 3.0;
constexpr double kTfLogSpread = 0.5;  // spread of a TF's level between TFs and samples
constexpr double kTfLogDrift = 0.1;   // change of a TF's log level per time step
constexpr double kNoise = 0.05;       // sd of the noise on slopes and steady levels
constexpr int kMaxRegulators = 4;

// Separate streams for the network and the two kinds of data, so that the
// same seed gives the same network whatever data are asked for.
constexpr std::uint64_t kNetworkStream = 0x6e6574776f726bULL;
constexpr std::uint64_t kCourseStream = 0x636f7572736573ULL;
constexpr std::uint64_t kSampleStream = 0x73616d706c6573ULL;

// Log-normal with median 3: one standard deviation either way gives about 1.8 to 4.9.
double random_tf_level(RandomSource& random) {
  return std::exp(random.normal(std::log(kTypicalTfLevel), kTfLogSpread));
}

double network_input(const Network& network, int gene, const Matrix& tf_levels, int column) {
  double sum = 0.0;
  for (int j = 0; j < network.strength.cols; ++j) sum += network.strength.at(gene, j) * tf_levels.at(j, column);
  return sum;
}

}  // namespace

double round_to_printed(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", x);
  return std::strtod(text, nullptr);
}

std::vector<int> split_intervals(int intervals) {
  // Returning early also avoids a division by zero, as sets would be 0 below.
  if (intervals <= 0) return {};
  const int per_set = kMaxTimePoints - 1;
  // Rounds up, then shares the remainder out one by one. If per_set is 49, 100 intervals need 3
  // sets, of 34, 33 and 33.
  const int sets = (intervals + per_set - 1) / per_set;
  if (sets > kMaxDataSets) throw std::invalid_argument("more intervals than 50 data sets of 50 time points hold");
  std::vector<int> counts(sets, intervals / sets);
  for (int k = 0; k < intervals % sets; ++k) ++counts[k];
  return counts;
}

Network random_network(int genes, int tfs, std::uint64_t seed) {
  RandomSource random(seed ^ kNetworkStream);
  Network network{Matrix(genes, tfs)};
  std::vector<int> order(tfs);
  for (int i = 0; i < genes; ++i) {
    if (tfs == 0) break;
    // Between 1 and 4 regulators, but no more than there are TFs, so the shuffle cannot run out of
    // choices.
    const int regulators = 1 + static_cast<int>(random.index(std::min(tfs, kMaxRegulators)));
    // A partial Fisher-Yates shuffle picks distinct regulators.
    std::iota(order.begin(), order.end(), 0);
    for (int r = 0; r < regulators; ++r) {
      // The pick comes from positions r to tfs - 1, leaving those already chosen alone, so no
      // strength is overwritten.
      const int pick = r + static_cast<int>(random.index(tfs - r));
      std::swap(order[r], order[pick]);
      const double magnitude = random.uniform(0.5, 3.0);
      network.strength.at(i, order[r]) = random.uniform() < 0.6 ? magnitude : -magnitude;
    }
  }
  return network;
}

std::vector<TimeCourse> random_time_courses(const Network& network, int intervals, std::uint64_t seed) {
  RandomSource random(seed ^ kCourseStream);
  const int genes = network.strength.rows;
  const int tfs = network.strength.cols;
  std::vector<TimeCourse> courses;
  for (const int set_intervals : split_intervals(intervals)) {
    const int points = set_intervals + 1;
    TimeCourse course{std::vector<double>(points), Matrix(genes, points), Matrix(tfs, points)};
    for (int t = 0; t < points; ++t) course.times[t] = kTimeStep * t;
    for (int j = 0; j < tfs; ++j) {
      double log_level = std::log(random_tf_level(random));
      for (int t = 0; t < points; ++t) {
        course.tf_levels.at(j, t) = round_to_printed(std::exp(log_level));
        // The walk is on the logarithm, which keeps levels positive, and it carries on from the
        // unrounded value.
        log_level += random.normal(0.0, kTfLogDrift);
      }
    }
    for (int i = 0; i < genes; ++i) {
      double level = random.uniform(5.0, 50.0);
      course.gene_levels.at(i, 0) = round_to_printed(level);
      for (int t = 0; t + 1 < points; ++t) {
        // The slope uses the TF levels at the start of the interval, which is why the TFs are
        // filled in first. Without noise, a level of 10 and an input of 4 give 10 + 0.5 * 4 = 12
        // at the next point.
        const double slope = network_input(network, i, course.tf_levels, t) + random.normal(0.0, kNoise);
        level += kTimeStep * slope;
        // Only the stored copy is rounded; `level` keeps full precision, so rounding errors do not
        // add up along the course.
        course.gene_levels.at(i, t + 1) = round_to_printed(level);
      }
    }
    courses.push_back(std::move(course));
  }
  return courses;
}

SteadyStateSamples random_samples(const Network& network, int samples, std::uint64_t seed) {
  RandomSource random(seed ^ kSampleStream);
  const int genes = network.strength.rows;
  const int tfs = network.strength.cols;
  SteadyStateSamples data{Matrix(genes, samples), Matrix(tfs, samples)};
  for (int j = 0; j < tfs; ++j) {
    for (int k = 0; k < samples; ++k) data.tf_levels.at(j, k) = round_to_printed(random_tf_level(random));
  }
  // Must follow the TF loop, whose rounded levels it reads.
  for (int i = 0; i < genes; ++i) {
    for (int k = 0; k < samples; ++k) {
      data.gene_levels.at(i, k) =
          round_to_printed(network_input(network, i, data.tf_levels, k) + random.normal(0.0, kNoise));
    }
  }
  return data;
}

}  // namespace bench
