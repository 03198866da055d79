// A seeded source of random numbers that gives the same sequence with every
// standard library.
//
// std::mt19937_64 is fixed bit for bit by the C++ standard, but the standard
// distributions are not, so the draws are made here from the raw 64-bit
// words: a uniform draw takes the top 53 bits, a normal draw uses the
// Box-Muller transform on two uniform draws (and so also the platform's log
// and cos, which are correctly rounded on the usual C libraries but not
// guaranteed to be).
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace bench {

class RandomSource {
 public:
  explicit RandomSource(std::uint64_t seed) : engine_(seed) {}

  // Uniform in [0, 1).
  double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

  double uniform(double low, double high) { return low + (high - low) * uniform(); }

  // Uniform over 0 .. count - 1; count must be positive.
  std::int64_t index(std::int64_t count) {
    return static_cast<std::int64_t>(engine_() % static_cast<std::uint64_t>(count));
  }

  // Standard normal.
  double normal() {
    const double u1 = 1.0 - uniform();  // in (0, 1], so the logarithm is finite
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * 3.14159265358979323846 * u2);
  }

  double normal(double mean, double sd) { return mean + sd * normal(); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace bench
