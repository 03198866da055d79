// Synthetic, seeded problems of a given size for the benchmark: a random
// sparse signed network and the measurements it explains.
//
// The network gives each gene a few regulators (1 to 4, never more than the
// TF count), each with a strength of 0.5 to 3 units, activating or repressing
// at random. TF levels are in natural units (around 3, always positive).
//
// Time courses (quarn): the intervals are split over as few data sets as the
// 50-time-point limit allows, as evenly as possible; time points are 0, 0.5,
// 1, ... in every data set. A gene's level moves by dt x slope over each
// interval, the slope being the network applied to the TF levels at the start
// of the interval plus a small noise, so the file's levels give those slopes
// back (up to the rounding of the printed values).
//
// Steady-state samples (sorvik): a gene's level is the network applied to
// the TF levels of the sample plus a small noise.
//
// Every level is rounded to the six decimals it is printed with, so the
// values held here are exactly the values the programs read from the files.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

inline constexpr int kMaxTimePoints = 50;
inline constexpr int kMaxDataSets = 50;

// Row-major matrix of doubles.
struct Matrix {
  int rows = 0;
  int cols = 0;
  std::vector<double> values;

  Matrix() = default;
  Matrix(int r, int c) : rows(r), cols(c), values(static_cast<std::size_t>(r) * static_cast<std::size_t>(c), 0.0) {}
  double& at(int r, int c) { return values[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + c]; }
  double at(int r, int c) const { return values[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + c]; }
};

// strength.at(i, j): the strength of TF j on gene i (0-based), 0 for no edge.
struct Network {
  Matrix strength;
};

// One time course: times[t], gene_levels.at(i, t), tf_levels.at(j, t).
struct TimeCourse {
  std::vector<double> times;
  Matrix gene_levels;
  Matrix tf_levels;
};

// Samples: gene_levels.at(i, k), tf_levels.at(j, k).
struct SteadyStateSamples {
  Matrix gene_levels;
  Matrix tf_levels;
};

// The interval count of each data set for `intervals` in total: ceil(T / 49)
// data sets, the first ones taking one interval more where T does not divide.
// Empty for T = 0. Throws std::invalid_argument beyond 50 data sets.
std::vector<int> split_intervals(int intervals);

Network random_network(int genes, int tfs, std::uint64_t seed);

std::vector<TimeCourse> random_time_courses(const Network& network, int intervals, std::uint64_t seed);

SteadyStateSamples random_samples(const Network& network, int samples, std::uint64_t seed);

// x rounded to the nearest value printed with six decimals ("%.6f"), as read
// back by a correctly rounding parser.
double round_to_printed(double x);

}  // namespace bench
