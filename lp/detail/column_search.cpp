// The group search of SearchedRow: the earliest of the largest entries.
//
// Two forms, chosen at run time (vector_dispatch.hpp), that give the same
// answer. Without AVX2 the largest entry is found first, without branches,
// through an integer key of each entry that orders as the entries do (an
// integer maximum vectorises; a floating-point one, with NaNs and signed
// zeros, does not). The key puts -0
// below +0, which only decides which zero is taken as the largest: the
// second walk stops at the first entry equal to it, and there -0 == +0, so
// the earliest of equal entries is found as the plain walk finds it. With
// AVX2 both walks go eight floats or four doubles at a time.
#include "lp/detail/column_search.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "lp/detail/vector_dispatch.hpp"

#if LP_HAS_AVX2_FORM
#include <immintrin.h>
#endif

namespace lp::detail {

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

#if LP_HAS_AVX2_FORM
// The AVX2 operations of the search, for eight floats or four doubles.
template <typename Real>
struct Lanes;

template <>
struct Lanes<float> {
  using Vector = __m256;
  static constexpr int kWidth = 8;
  LP_AVX2 static Vector load(const float* p) { return _mm256_loadu_ps(p); }
  LP_AVX2 static Vector all(float x) { return _mm256_set1_ps(x); }
  LP_AVX2 static Vector max(Vector a, Vector b) { return _mm256_max_ps(a, b); }
  LP_AVX2 static Vector select(Vector no, Vector yes, Vector mask) { return _mm256_blendv_ps(no, yes, mask); }
  LP_AVX2 static Vector both(Vector a, Vector b) { return _mm256_and_ps(a, b); }
  LP_AVX2 static Vector equal(Vector a, Vector b) { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }
  LP_AVX2 static int bits(Vector mask) { return _mm256_movemask_ps(mask); }
  LP_AVX2 static void store(float* p, Vector x) { _mm256_store_ps(p, x); }
  // The lanes of x that take part: a candidate flag set and not NaN.
  LP_AVX2 static Vector takes_part(const std::uint8_t* flags, Vector x) {
    std::int64_t bytes;
    std::memcpy(&bytes, flags, sizeof bytes);
    const __m256i wide = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(bytes));
    const __m256 is_candidate = _mm256_castsi256_ps(_mm256_cmpgt_epi32(wide, _mm256_setzero_si256()));
    return _mm256_and_ps(is_candidate, _mm256_cmp_ps(x, x, _CMP_ORD_Q));
  }
};

template <>
struct Lanes<double> {
  using Vector = __m256d;
  static constexpr int kWidth = 4;
  LP_AVX2 static Vector load(const double* p) { return _mm256_loadu_pd(p); }
  LP_AVX2 static Vector all(double x) { return _mm256_set1_pd(x); }
  LP_AVX2 static Vector max(Vector a, Vector b) { return _mm256_max_pd(a, b); }
  LP_AVX2 static Vector select(Vector no, Vector yes, Vector mask) { return _mm256_blendv_pd(no, yes, mask); }
  LP_AVX2 static Vector both(Vector a, Vector b) { return _mm256_and_pd(a, b); }
  LP_AVX2 static Vector equal(Vector a, Vector b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
  LP_AVX2 static int bits(Vector mask) { return _mm256_movemask_pd(mask); }
  LP_AVX2 static void store(double* p, Vector x) { _mm256_store_pd(p, x); }
  LP_AVX2 static Vector takes_part(const std::uint8_t* flags, Vector x) {
    std::int32_t bytes;
    std::memcpy(&bytes, flags, sizeof bytes);
    const __m256i wide = _mm256_cvtepu8_epi64(_mm_cvtsi32_si128(bytes));
    const __m256d is_candidate = _mm256_castsi256_pd(_mm256_cmpgt_epi64(wide, _mm256_setzero_si256()));
    return _mm256_and_pd(is_candidate, _mm256_cmp_pd(x, x, _CMP_ORD_Q));
  }
};

// The same search with AVX2, a vector of entries at a time: the largest
// entry that takes part (the others count as -inf, and a candidate of -inf
// is told from them by `any`), then the earliest entry equal to it. The
// vector maximum may return either zero when both meet, which the equality
// test does not tell apart.
template <typename Real>
LP_AVX2 std::int32_t earliest_largest_avx2(const Real* entries, const std::uint8_t* candidate, std::int32_t first,
                                           std::int32_t last) {
  using L = Lanes<Real>;
  constexpr int width = L::kWidth;
  const typename L::Vector none = L::all(-std::numeric_limits<Real>::infinity());
  const std::int32_t whole_end = first + (last - first + 1) / width * width;  // end of the whole vectors
  typename L::Vector top_lanes = none;
  int any = 0;
  for (std::int32_t k = first; k < whole_end; k += width) {
    const typename L::Vector x = L::load(entries + k);
    const typename L::Vector part = L::takes_part(candidate + k, x);
    any |= L::bits(part);
    top_lanes = L::max(top_lanes, L::select(none, x, part));
  }
  alignas(32) Real lanes[width];
  L::store(lanes, top_lanes);
  Real top = lanes[0];
  for (int lane = 1; lane < width; ++lane) top = lanes[lane] > top ? lanes[lane] : top;
  for (std::int32_t k = whole_end; k <= last; ++k) {
    const Real x = entries[k];
    if (candidate[k] == 0 || x != x) continue;
    any = 1;
    top = x > top ? x : top;
  }
  if (any == 0) return 0;
  const typename L::Vector top_all = L::all(top);
  for (std::int32_t k = first; k < whole_end; k += width) {
    const typename L::Vector x = L::load(entries + k);
    const int hits = L::bits(L::both(L::takes_part(candidate + k, x), L::equal(x, top_all)));
    if (hits != 0) return k + __builtin_ctz(static_cast<unsigned>(hits));
  }
  for (std::int32_t k = whole_end; k <= last; ++k)
    if (candidate[k] != 0 && entries[k] == top) return k;
  return 0;
}
#endif

}  // namespace

template <typename Real>
std::int32_t earliest_largest(const Real* entries, const std::uint8_t* candidate, std::int32_t first,
                              std::int32_t last) {
#if LP_HAS_AVX2_FORM
  if (cpu_has_avx2()) return earliest_largest_avx2(entries, candidate, first, last);
#endif
  return earliest_largest_body(entries, candidate, first, last);
}

template std::int32_t earliest_largest<float>(const float*, const std::uint8_t*, std::int32_t, std::int32_t);
template std::int32_t earliest_largest<double>(const double*, const std::uint8_t*, std::int32_t, std::int32_t);

}  // namespace lp::detail
