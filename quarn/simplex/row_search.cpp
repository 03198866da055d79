// The block search of RowSearch: the earliest of the largest entries.
//
// The largest entry is found first, without branches, through an integer key
// of each entry that orders as the entries do (an integer maximum
// vectorises; a floating-point one, with NaNs and signed zeros, does not).
// The key puts -0 below +0, which only decides which zero is taken as the
// largest: the second walk stops at the first entry equal to it, and there
// -0 == +0, so the earliest of equal entries is found as the plain walk
// finds it.
#include <bit>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "quarn/simplex/row_search.hpp"

namespace quarn::detail {

namespace {

// Compiled for AVX2 and for the baseline, chosen at load time; the two give
// the same answer. The sanitizer build keeps one version.
#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
#define QUARN_SEARCH_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QUARN_SEARCH_CLONES
#endif

// The integer of the same width as Real whose order on keys is the order of
// the entries (NaNs aside, and -0 below +0); applied twice it gives the
// entry's bits back.
template <typename Key>
inline Key order_key(Key bits) {
  return bits ^ ((bits >> (8 * sizeof(Key) - 1)) & std::numeric_limits<Key>::max());
}

template <typename Real>
inline __attribute__((always_inline)) std::int32_t earliest_largest_body(const Real* entries,
                                                                          const std::uint8_t* candidate,
                                                                          std::int32_t first, std::int32_t last) {
  using Key = std::conditional_t<sizeof(Real) == 4, std::int32_t, std::int64_t>;
  // No entry that takes part has this key: it is the key of a NaN.
  constexpr Key kNone = std::numeric_limits<Key>::min();
  Key top = kNone;
  for (std::int32_t k = first; k <= last; ++k) {
    const Real x = entries[k];
    const Key takes_part = static_cast<Key>((candidate[k] != 0) & (x == x));
    const Key key = order_key(std::bit_cast<Key>(x));
    const Key kept = (key & -takes_part) | (kNone & (takes_part - 1));
    top = kept > top ? kept : top;
  }
  if (top == kNone) return 0;
  const Real largest = std::bit_cast<Real>(order_key(top));
  for (std::int32_t k = first; k <= last; ++k)
    if (candidate[k] != 0 && entries[k] == largest) return k;
  return 0;
}

}  // namespace

QUARN_SEARCH_CLONES std::int32_t earliest_largest(const float* entries, const std::uint8_t* candidate,
                                                  std::int32_t first, std::int32_t last) {
  return earliest_largest_body(entries, candidate, first, last);
}

QUARN_SEARCH_CLONES std::int32_t earliest_largest(const double* entries, const std::uint8_t* candidate,
                                                  std::int32_t first, std::int32_t last) {
  return earliest_largest_body(entries, candidate, first, last);
}

}  // namespace quarn::detail
