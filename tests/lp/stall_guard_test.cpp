// The stall guard: a phase gives up after 10 (m + n) + 1000 exchanges in a
// row without a rise of its objective, and after 50 times as many exchanges
// in all even when the objective creeps up by an ulp at a time (a cycle of
// bases whose rounding gains a little on every round).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "lp/detail/run_state.hpp"

namespace {

using lp::detail::StallGuard;

// The exchange after which the guard gives up, for a sequence of objectives.
template <typename Objective>
std::int64_t exchanges_until_given_up(StallGuard<float>& guard, Objective objective_after) {
  for (std::int64_t k = 1; k < 100000000; ++k)
    if (guard.stalled_after(objective_after(k))) return k;
  return -1;
}

TEST(StallGuard, GivesUpOnNoProgressAndOnEndlessCreep) {
  const std::int64_t limit = 10 * (3 + 4) + 1000;
  {
    StallGuard<float> guard(3, 4);
    guard.start(-5.0f);
    EXPECT_EQ(exchanges_until_given_up(guard, [](std::int64_t) { return -5.0f; }), limit + 1);
  }
  {
    // A rise resets the count of exchanges without progress, and a new phase
    // resets everything.
    StallGuard<float> guard(3, 4);
    guard.start(-5.0f);
    EXPECT_EQ(exchanges_until_given_up(guard, [](std::int64_t k) { return k < 500 ? -5.0f : -4.0f; }), 500 + limit + 1);
    guard.start(-4.0f);
    EXPECT_FALSE(guard.stalled_after(-4.0f));
  }
  {
    // Up by one ulp every other exchange, down in between: never stalled in a
    // row, given up after 50 times the limit.
    StallGuard<float> guard(3, 4);
    guard.start(1.0f);
    float top = 1.0f;
    EXPECT_EQ(exchanges_until_given_up(guard,
                                       [&top](std::int64_t k) {
                                         if (k % 2 == 1) return -6.0f;
                                         top = std::nextafter(top, 2.0f);
                                         return top;
                                       }),
              50 * limit + 1);
  }
}

}  // namespace
