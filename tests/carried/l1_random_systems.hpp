// Fixed-seed random systems for the L1 tests, and the rank of a small matrix.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "l1_harness.hpp"

namespace l1_testing {

// Values come from the engine's raw output (no library distribution), so
// every platform draws the same systems.
class SystemMaker {
 public:
  explicit SystemMaker(std::uint32_t seed) : engine_(seed) {}

  std::int32_t integer(std::int32_t low, std::int32_t high) {
    return low + static_cast<std::int32_t>(engine_() % static_cast<std::uint32_t>(high - low + 1));
  }
  // Three decimals in [-1, 1].
  double real() { return integer(-1000, 1000) / 1000.0; }

  // Entries real() and right-hand sides 10 real(), or with `whole`,
  // entries in -2..2 and right-hand sides in -5..5.
  System make(std::int32_t m, std::int32_t n, bool whole) {
    System s{m, n, {}, {}};
    for (std::int32_t k = 0; k < m * n; ++k) s.a.push_back(whole ? integer(-2, 2) : real());
    for (std::int32_t i = 0; i < m; ++i) s.b.push_back(whole ? integer(-5, 5) : 10 * real());
    return s;
  }

  // As make(m, n, false), with one column (n >= 3) the sum of two others.
  System make_rank_deficient(std::int32_t m, std::int32_t n) {
    System s = make(m, n, false);
    const std::int32_t dependent = integer(1, n);
    const std::int32_t first = dependent % n + 1;
    const std::int32_t second = first % n + 1;
    for (std::int32_t i = 1; i <= m; ++i) {
      s.a[(i - 1) * n + (dependent - 1)] = s.coefficient(i, first) + s.coefficient(i, second);
    }
    return s;
  }

 private:
  std::mt19937 engine_;
};

// Rank by elimination with partial pivoting; meant for small matrices of
// whole numbers, whose pivots stay far from the threshold.
inline double rank_of(const System& s) {
  std::vector<double> a = s.a;
  const auto at = [&](std::int32_t i, std::int32_t j) -> double& { return a[i * s.n + j]; };
  std::int32_t rank = 0;
  for (std::int32_t j = 0; j < s.n && rank < s.m; ++j) {
    std::int32_t best = rank;
    for (std::int32_t i = rank; i < s.m; ++i) {
      if (std::fabs(at(i, j)) > std::fabs(at(best, j))) best = i;
    }
    if (std::fabs(at(best, j)) < 1.0e-9) continue;
    for (std::int32_t k = 0; k < s.n; ++k) std::swap(at(best, k), at(rank, k));
    for (std::int32_t i = rank + 1; i < s.m; ++i) {
      const double factor = at(i, j) / at(rank, j);
      for (std::int32_t k = j; k < s.n; ++k) at(i, k) -= factor * at(rank, k);
    }
    ++rank;
  }
  return rank;
}

}  // namespace l1_testing
