// The run's arithmetic made in software, for processors without flush-to-zero:
// each operation gives the bits an x86 processor gives with flush-to-zero and
// denormals-are-zero on, rounding to nearest.
//
//   software::add(0x1.8p-1022, -0x1p-1021)        -> -0      (a subnormal sum is flushed)
//   software::multiply(0x1p-1073, 1.0)             -> 0       (a subnormal operand is zero)
//   software::multiply(0x1.fffffffffffffp-1, 0x1p-1022) -> 0  (2^-1022 - 2^-1075 rounds to 53 bits first)
//   software::less(-0x1p-1074, 0.0)                -> false   (both are zero)
//
// The one fact to know: x86 decides that a result is too small for the
// normals after rounding it to 53 bits as if the exponent had no lower
// bound; the processor's own IEEE operation rounds to the bits a subnormal
// has. The two differ only for a product or quotient whose exact value lies
// in [2^-1022 - 2^-1075, 2^-1022 - 2^-1076): IEEE rounds it up to 2^-1022,
// x86 keeps 2^-1022 - 2^-1075 and flushes. A sum never lands there (a sum
// below 2^-1022 is exact), so only multiply and divide redo such a result with
// an operand scaled by 2^64, where nothing underflows, to see which it was.
//
// Requires: the processor's own double arithmetic is IEEE binary64, rounding
// to nearest, subnormals kept (never extended precision, never flushed).
#pragma once

#include <cstdint>

#include "binary64/double_bits.h"

namespace ulpscope::binary64::software {

// A subnormal becomes the zero of its sign; everything else is kept.
constexpr double flushed(double value) noexcept {
  const double_bits fields(value);
  return fields.biased_exponent() == 0 ? double_bits::from_fields(fields.negative(), 0, 0) : value;
}

constexpr double add(double a, double b) noexcept { return flushed(flushed(a) + flushed(b)); }
constexpr double subtract(double a, double b) noexcept { return flushed(flushed(a) - flushed(b)); }

namespace detail {

constexpr double two_to_64 = 0x1p64;
constexpr double smallest_normal = 0x1p-1022;

// `result` came out as +-2^-1022, and `scaled` is the same operation with an
// operand scaled by 2^64, where nothing underflows: below 2^-958 it shows that
// the exact value, rounded to 53 bits, was below 2^-1022, which x86 flushes.
constexpr double flushed_if_tiny(double result, double scaled) noexcept {
  if (double_bits(scaled).magnitude() < smallest_normal * two_to_64)
    return double_bits::from_fields(double_bits(result).negative(), 0, 0);
  return result;
}

}  // namespace detail

constexpr double multiply(double a, double b) noexcept {
  a = flushed(a);
  b = flushed(b);
  const double product = a * b;
  if (double_bits(product).magnitude() != detail::smallest_normal) return flushed(product);
  // |a * b| is about 2^-1022, so the smaller operand is at most about 2^-511
  // and scales by 2^64 exactly.
  const bool a_smaller = double_bits(a).magnitude() < double_bits(b).magnitude();
  const double scaled = a_smaller ? (a * detail::two_to_64) * b : a * (b * detail::two_to_64);
  return detail::flushed_if_tiny(product, scaled);
}

constexpr double divide(double a, double b) noexcept {
  a = flushed(a);
  b = flushed(b);
  const double quotient = a / b;
  if (double_bits(quotient).magnitude() != detail::smallest_normal) return flushed(quotient);
  // |a / b| is about 2^-1022 and |b| < 2^1024, so |a| < 4 scales exactly.
  return detail::flushed_if_tiny(quotient, (a * detail::two_to_64) / b);
}

constexpr bool equal(double a, double b) noexcept { return flushed(a) == flushed(b); }
constexpr bool greater(double a, double b) noexcept { return flushed(a) > flushed(b); }
constexpr bool less(double a, double b) noexcept { return flushed(a) < flushed(b); }

// Truncation toward zero; NaN, infinities and values outside the int32 range
// give -2147483648, as x86's conversion does.
constexpr std::int32_t truncate_to_int32(double q) noexcept {
  q = flushed(q);
  if (!(q > -2147483649.0 && q < 2147483648.0)) return INT32_MIN;
  return static_cast<std::int32_t>(q);
}

}  // namespace ulpscope::binary64::software
