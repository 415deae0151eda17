// Every double operation of a run: the sweep's sums and count, the probes,
// their comparisons with x and their differences from x. Nothing else in the
// run computes with doubles, so these few functions decide its results.
//
//   run::add(1.0, 0x1p-53)              -> 1.0     (ties to even)
//   run::add(0x1.8p-1022, -0x1p-1021)   -> -0      (a subnormal sum is flushed)
//   run::equal(0x1p-1074, 0.0)          -> true    (a subnormal operand is zero)
//
// Where the processor has the modes (x86's MXCSR, AArch64's FPCR, set by
// set_run_modes), they are the plain operators and cost nothing; built with
// ULPSCOPE_SOFTWARE_MODES they are the software ones (software_modes.h).
//
// Requires: the run modes are set (binary64/fp_env.h).
#pragma once

#include <cstdint>

#include "binary64/software_modes.h"

#if !defined(ULPSCOPE_SOFTWARE_MODES)
#if defined(__i386__) && !defined(__SSE2_MATH__)
#error "32-bit x86 without -msse2 -mfpmath=sse does double arithmetic on the x87 unit, which ignores flush-to-zero"
#elif !(defined(__x86_64__) || defined(__i386__) || defined(__aarch64__))
#error "no flush-to-zero known for this processor: build with -DULPSCOPE_SOFTWARE_MODES=ON"
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif
#endif

namespace ulpscope::binary64::run {

#if defined(ULPSCOPE_SOFTWARE_MODES)

using software::add;
using software::divide;
using software::equal;
using software::greater;
using software::less;
using software::multiply;
using software::subtract;
using software::truncate_to_int32;

#else

inline double add(double a, double b) noexcept { return a + b; }
inline double subtract(double a, double b) noexcept { return a - b; }
inline double multiply(double a, double b) noexcept { return a * b; }
inline double divide(double a, double b) noexcept { return a / b; }
inline bool equal(double a, double b) noexcept { return a == b; }
inline bool greater(double a, double b) noexcept { return a > b; }
inline bool less(double a, double b) noexcept { return a < b; }

// Truncation toward zero; NaN, infinities and values outside the int32 range
// give -2147483648: x86's own answer, which elsewhere the software conversion
// gives without undefined behaviour (once a range, so its cost is nothing).
inline std::int32_t truncate_to_int32(double q) noexcept {
#if defined(__x86_64__) || defined(__i386__)
  return _mm_cvttsd_si32(_mm_set_sd(q));
#else
  return software::truncate_to_int32(q);
#endif
}

#endif

}  // namespace ulpscope::binary64::run
