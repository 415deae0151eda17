// The probe kernel: what a sweep computes for one x.
//
//   exponent(1.0) -> 1     fraction(1.0) -> 0.5     ULP(1.0) -> 2^-52
//   exponent(0.1) -> -3    fraction(0.1) -> 0.8
//   digit_count(-1021) -> 5
//
// Decomposition and ulp work on the bits of the double, so they give the same
// answer whatever the floating-point modes are. The probes and comparisons are
// the run's double operations (binary64/run_arithmetic.h) under the run modes
// (binary64/fp_env.h): that is the point of the tool.
#pragma once

#include <cstdint>

#include "binary64/double_bits.h"

namespace ulpscope::probe {

namespace detail {
inline constexpr int fraction_biased_exponent = 1022;  // puts |fraction| in [0.5, 1)
}  // namespace detail

// x = fraction(x) * 2^exponent(x) with 0.5 <= |fraction| < 1 for normal x.
// Zero, subnormals, infinities and NaNs give exponent 0 and fraction x (a NaN
// made quiet): a subnormal counts as zero, as denormals-are-zero makes it.
// Inline: bits only, no double operation, and the sweep asks for them four
// times an x.
inline std::int32_t exponent(double x) noexcept {
  const binary64::double_bits fields(x);
  return fields.kind() == binary64::double_class::normal ? fields.biased_exponent() - detail::fraction_biased_exponent
                                                         : 0;
}

inline double fraction(double x) noexcept {
  const binary64::double_bits fields(x);
  switch (fields.kind()) {
    case binary64::double_class::normal: return fields.with_biased_exponent(detail::fraction_biased_exponent);
    case binary64::double_class::not_a_number: return fields.quieted();
    default: return x;
  }
}

// 2^(exponent(x) - 53), built from its bits: exact, and subnormal below the
// normals (never flushed), whatever the modes.
inline double ULP(double x) noexcept {
  using binary64::double_bits;
  // Step 1: n = exponent(x) - 53 lies in -1074..971, since exponent(x) >= -1021.
  const int n = exponent(x) - 53;
  // Step 2: 2^n as bits: a normal power, or a subnormal power.
  if (n >= 1 - double_bits::exponent_bias) return double_bits::from_fields(false, n + double_bits::exponent_bias, 0);
  return double_bits::from_fields(false, 0, std::uint64_t{1} << (n - double_bits::subnormal_scale));
}

struct probes {
  double x1;  // x + u
  double x2;  // x + u/2
  double x3;  // x + u/4
};

// Requires: the run modes are on (the results depend on them).
probes make_probes(double x, double u) noexcept;

enum class ordering { equal, greater, less, unordered };

// IEEE comparison of a probe with x, under the current modes.
ordering compare(double probe, double x) noexcept;

// Characters of the decimal form of n, minus sign included, computed through a
// single-precision log10 as the tool always has: exact for -1073..1024.
std::int32_t digit_count(std::int32_t n) noexcept;

// digit_count with its last answer remembered: a sweep asks it for the
// exponent of every x, and the exponent changes only from one binade to the
// next. The same n gives the same count, so remembering changes nothing.
//   digit_count_memo widths;  widths(-1021) -> 5 (computed)  widths(-1021) -> 5 (remembered)
class digit_count_memo {
 public:
  std::int32_t operator()(std::int32_t n) noexcept {
    if (n != last_) {
      last_ = n;
      count_ = digit_count(n);
    }
    return count_;
  }

 private:
  std::int32_t last_ = 0;
  std::int32_t count_ = digit_count(0);
};

}  // namespace ulpscope::probe
