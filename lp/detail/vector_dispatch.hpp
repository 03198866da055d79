// The one way the simplex picks vector code at run time.
//
// A routine that gains from AVX2 is written once, as an always-inline body
// (a template on the number type where float and double share the code),
// and compiled twice: in a wrapper marked LP_AVX2, which the compiler
// builds for AVX2, and in the plain wrapper for the baseline. The plain
// wrapper calls the AVX2 one when cpu_has_avx2() says the processor has it.
// Both forms do the same IEEE operations lane by lane (the build contracts
// nothing into fused multiply-adds, and AVX2 brings no FMA), so the choice
// never changes a bit; it is made on every call, from a flag read once.
#pragma once

#if defined(__x86_64__)
#define LP_HAS_AVX2_FORM 1
#define LP_AVX2 __attribute__((target("avx2")))
#else
#define LP_HAS_AVX2_FORM 0
#define LP_AVX2
#endif

namespace lp::detail {

// Whether the processor runs AVX2 code (false where there is no AVX2 form).
inline bool cpu_has_avx2() {
#if LP_HAS_AVX2_FORM
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
#else
  return false;
#endif
}

}  // namespace lp::detail
