// The row copy that answers simplx's signed column search, against the plain
// search (simp1's walk over the candidate list) on random rows with repeated
// values, zeros of both signs, infinities and NaNs, in both precisions, while
// candidates are removed and entries change.
#include "lp/detail/column_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Rows of zeros of both signs, negative entries and NaNs only, where the
// largest entry is often a zero and the earliest zero must win whatever its
// sign.
template <typename Real>
Real non_positive_entry(std::mt19937& gen) {
  using limits = std::numeric_limits<Real>;
  const Real pool[] = {Real(0), -Real(0), Real(0), -Real(0), Real(-1), -limits::infinity(), limits::quiet_NaN()};
  return pool[gen() % (sizeof pool / sizeof pool[0])];
}

template <typename Real>
Real special_entry(std::mt19937& gen) {
  using limits = std::numeric_limits<Real>;
  const Real pool[] = {Real(0),
                       -Real(0),
                       Real(1),
                       Real(1),
                       Real(-1),
                       Real(2.5),
                       Real(2.5),
                       limits::denorm_min(),
                       limits::infinity(),
                       -limits::infinity(),
                       limits::quiet_NaN(),
                       -limits::quiet_NaN(),
                       limits::max(),
                       limits::lowest()};
  constexpr std::uint32_t kPool = sizeof pool / sizeof pool[0];
  const std::uint32_t pick = gen() % (2 * kPool);
  if (pick < kPool) return pool[pick];
  return static_cast<Real>(static_cast<std::int32_t>(gen() % 2001) - 1000) / Real(100);
}

template <typename Real>
void compare_with_plain_search() {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    std::mt19937 gen(seed);
    const auto entry = seed > 200 ? non_positive_entry<Real> : special_entry<Real>;
    // Mostly rows of a few column groups, which are searched whole; every
    // tenth row is long enough for the search to keep marks of the changed
    // groups.
    const auto n = static_cast<std::int32_t>(seed % 10 == 0 ? 1100 + gen() % 2000 : 1 + gen() % 300);
    std::vector<Real> row(static_cast<std::size_t>(n) + 2);  // entry c: tableau column c
    for (Real& x : row) x = entry(gen);
    std::vector<std::int32_t> candidates;
    for (std::int32_t k = 1; k <= n; ++k) candidates.push_back(k);
    lp::detail::SearchedRow<Real> search;
    search.assign(row.data() + 1, 1, n);  // T(r, 1) is entry 1

    for (int step = 0; step < 40; ++step) {
      std::int32_t kp = -1;
      Real v = -7;
      search.best(candidates.empty() ? 0 : candidates.front(), kp, v);
      std::int32_t plain_kp = -1;
      Real plain_v = -7;
      lp::detail::largest_entry([&row](std::int32_t c) { return row[static_cast<std::size_t>(c) + 1]; },
                                candidates.data(), static_cast<std::int32_t>(candidates.size()), 0, plain_kp, plain_v);
      ASSERT_EQ(kp, plain_kp) << "seed " << seed << ", step " << step;
      ASSERT_EQ(std::memcmp(&v, &plain_v, sizeof v), 0) << "seed " << seed << ", step " << step;

      // Some entries change (the constant column too), the winner's often,
      // and now and then a candidate goes, the first one included.
      for (int changes = static_cast<int>(gen() % 6); changes > 0; --changes) {
        const auto c = kp != 0 && gen() % 2 == 0 ? kp + 1 : static_cast<std::int32_t>(1 + gen() % (n + 1));
        row[c] = entry(gen);
        search.set(c, row[c]);
      }
      if (!candidates.empty() && gen() % 3 == 0) {
        const std::size_t at = gen() % 4 == 0 ? 0 : gen() % candidates.size();
        search.remove(candidates[at]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
      }
    }
  }
}

TEST(SearchedRow, FindsWhatThePlainSearchFinds) {
  compare_with_plain_search<float>();
  compare_with_plain_search<double>();
}

}  // namespace
