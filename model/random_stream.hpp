// A small counter-based generator (splitmix64) for the model's random
// choices: a stream is fixed by a seed and a key (a gene's index), so every
// gene draws the same numbers on any thread in any order.
#pragma once

#include <cstdint>

namespace model {

class RandomStream {
 public:
  RandomStream(std::uint64_t seed, std::uint64_t key) : state_(mix(seed ^ mix(key + 0x632be59bd9b4e019ULL))) {}

  std::uint64_t next() { return mix(state_ += 0x9e3779b97f4a7c15ULL); }
  // Uniform in [0, 1), 53 bits.
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // Uniform in 0 .. bound - 1 (bound > 0), by rejection so that it is exact.
  std::uint64_t below(std::uint64_t bound) {
    const std::uint64_t limit = ~std::uint64_t{0} - (~std::uint64_t{0} % bound);
    for (;;) {
      const std::uint64_t x = next();
      if (x < limit) return x % bound;
    }
  }

 private:
  static std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  std::uint64_t state_;
};

}  // namespace model
