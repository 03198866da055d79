// The block search of RowSearch: the earliest of the largest entries.
//
// Two forms, chosen at run time, that give the same answer. Without AVX2 the
// largest entry is found first, without branches, through an integer key of
// each entry that orders as the entries do (an integer maximum vectorises; a
// floating-point one, with NaNs and signed zeros, does not). The key puts -0
// below +0, which only decides which zero is taken as the largest: the
// second walk stops at the first entry equal to it, and there -0 == +0, so
// the earliest of equal entries is found as the plain walk finds it. With
// AVX2 both walks go eight floats or four doubles at a time.
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "quarn/simplex/row_search.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quarn::detail {

namespace {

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

#if defined(__x86_64__)
// The lanes of x that take part: a candidate flag set and not NaN.
__attribute__((target("avx2"))) inline __m256 takes_part(const std::uint8_t* flags, __m256 x) {
  std::int64_t bytes;
  std::memcpy(&bytes, flags, sizeof bytes);
  const __m256i wide = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(bytes));
  const __m256 is_candidate = _mm256_castsi256_ps(_mm256_cmpgt_epi32(wide, _mm256_setzero_si256()));
  return _mm256_and_ps(is_candidate, _mm256_cmp_ps(x, x, _CMP_ORD_Q));
}

__attribute__((target("avx2"))) inline __m256d takes_part(const std::uint8_t* flags, __m256d x) {
  std::int32_t bytes;
  std::memcpy(&bytes, flags, sizeof bytes);
  const __m256i wide = _mm256_cvtepu8_epi64(_mm_cvtsi32_si128(bytes));
  const __m256d is_candidate = _mm256_castsi256_pd(_mm256_cmpgt_epi64(wide, _mm256_setzero_si256()));
  return _mm256_and_pd(is_candidate, _mm256_cmp_pd(x, x, _CMP_ORD_Q));
}

// The same search with AVX2, eight floats or four doubles at a time: the
// largest entry that takes part (the others count as -inf, and a candidate
// of -inf is told from them by `any`), then the earliest entry equal to it.
// max_ps may return either zero when both meet, which the equality test
// does not tell apart.
__attribute__((target("avx2"))) std::int32_t earliest_largest_avx2(const float* entries,
                                                                     const std::uint8_t* candidate,
                                                                     std::int32_t first, std::int32_t last) {
  const __m256 none = _mm256_set1_ps(-std::numeric_limits<float>::infinity());
  const std::int32_t whole_end = first + (last - first + 1) / 8 * 8;  // end of the whole groups of eight
  __m256 top8 = none;
  int any = 0;
  for (std::int32_t k = first; k < whole_end; k += 8) {
    const __m256 x = _mm256_loadu_ps(entries + k);
    const __m256 part = takes_part(candidate + k, x);
    any |= _mm256_movemask_ps(part);
    top8 = _mm256_max_ps(top8, _mm256_blendv_ps(none, x, part));
  }
  alignas(32) float lanes[8];
  _mm256_store_ps(lanes, top8);
  float top = lanes[0];
  for (int lane = 1; lane < 8; ++lane) top = lanes[lane] > top ? lanes[lane] : top;
  for (std::int32_t k = whole_end; k <= last; ++k) {
    const float x = entries[k];
    if (candidate[k] == 0 || x != x) continue;
    any = 1;
    top = x > top ? x : top;
  }
  if (any == 0) return 0;
  const __m256 top_all = _mm256_set1_ps(top);
  for (std::int32_t k = first; k < whole_end; k += 8) {
    const __m256 x = _mm256_loadu_ps(entries + k);
    const int hits = _mm256_movemask_ps(_mm256_and_ps(takes_part(candidate + k, x), _mm256_cmp_ps(x, top_all, _CMP_EQ_OQ)));
    if (hits != 0) return k + __builtin_ctz(static_cast<unsigned>(hits));
  }
  for (std::int32_t k = whole_end; k <= last; ++k)
    if (candidate[k] != 0 && entries[k] == top) return k;
  return 0;
}

__attribute__((target("avx2"))) std::int32_t earliest_largest_avx2(const double* entries,
                                                                     const std::uint8_t* candidate,
                                                                     std::int32_t first, std::int32_t last) {
  const __m256d none = _mm256_set1_pd(-std::numeric_limits<double>::infinity());
  const std::int32_t whole_end = first + (last - first + 1) / 4 * 4;
  __m256d top4 = none;
  int any = 0;
  for (std::int32_t k = first; k < whole_end; k += 4) {
    const __m256d x = _mm256_loadu_pd(entries + k);
    const __m256d part = takes_part(candidate + k, x);
    any |= _mm256_movemask_pd(part);
    top4 = _mm256_max_pd(top4, _mm256_blendv_pd(none, x, part));
  }
  alignas(32) double lanes[4];
  _mm256_store_pd(lanes, top4);
  double top = lanes[0];
  for (int lane = 1; lane < 4; ++lane) top = lanes[lane] > top ? lanes[lane] : top;
  for (std::int32_t k = whole_end; k <= last; ++k) {
    const double x = entries[k];
    if (candidate[k] == 0 || x != x) continue;
    any = 1;
    top = x > top ? x : top;
  }
  if (any == 0) return 0;
  const __m256d top_all = _mm256_set1_pd(top);
  for (std::int32_t k = first; k < whole_end; k += 4) {
    const __m256d x = _mm256_loadu_pd(entries + k);
    const int hits = _mm256_movemask_pd(_mm256_and_pd(takes_part(candidate + k, x), _mm256_cmp_pd(x, top_all, _CMP_EQ_OQ)));
    if (hits != 0) return k + __builtin_ctz(static_cast<unsigned>(hits));
  }
  for (std::int32_t k = whole_end; k <= last; ++k)
    if (candidate[k] != 0 && entries[k] == top) return k;
  return 0;
}

bool have_avx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}
#endif

}  // namespace

std::int32_t earliest_largest(const float* entries, const std::uint8_t* candidate, std::int32_t first,
                              std::int32_t last) {
#if defined(__x86_64__)
  if (have_avx2()) return earliest_largest_avx2(entries, candidate, first, last);
#endif
  return earliest_largest_body(entries, candidate, first, last);
}

std::int32_t earliest_largest(const double* entries, const std::uint8_t* candidate, std::int32_t first,
                              std::int32_t last) {
#if defined(__x86_64__)
  if (have_avx2()) return earliest_largest_avx2(entries, candidate, first, last);
#endif
  return earliest_largest_body(entries, candidate, first, last);
}

}  // namespace quarn::detail
