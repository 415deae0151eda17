// Bit-level decomposition of binary64 and the probe arithmetic of one x.
//
// Decomposition and ulp read and build the fields of the bits (double_bits.h),
// so the run modes cannot change them; the probes are plain double operations
// and run under the modes, which is what the tool studies.
#include "probe/probe.h"

#include "binary64/double_bits.h"
#include "binary64/run_arithmetic.h"

#include <cmath>

namespace ulpscope::probe {
namespace {

constexpr int fraction_biased_exponent = 1022;  // puts |fraction| in [0.5, 1)

}  // namespace

using binary64::double_bits;
using binary64::double_class;
namespace run = binary64::run;

std::int32_t exponent(double x) noexcept {
  const double_bits fields(x);
  return fields.kind() == double_class::normal ? fields.biased_exponent() - fraction_biased_exponent : 0;
}

double fraction(double x) noexcept {
  const double_bits fields(x);
  switch (fields.kind()) {
    case double_class::normal: return fields.with_biased_exponent(fraction_biased_exponent);
    case double_class::not_a_number: return fields.quieted();
    default: return x;
  }
}

double ULP(double x) noexcept {
  // Step 1: n = exponent(x) - 53 lies in -1074..971, since exponent(x) >= -1021.
  const int n = exponent(x) - 53;
  // Step 2: 2^n as bits: a normal power, or a subnormal power.
  if (n >= 1 - double_bits::exponent_bias) return double_bits::from_fields(false, n + double_bits::exponent_bias, 0);
  return double_bits::from_fields(false, 0, std::uint64_t{1} << (n - double_bits::subnormal_scale));
}

probes make_probes(double x, double u) noexcept {
  const double h = run::multiply(u, 0.5);
  const double q = run::multiply(u, 0.25);
  return {run::add(u, x), run::add(h, x), run::add(q, x)};
}

ordering compare(double probe, double x) noexcept {
  if (run::equal(probe, x)) return ordering::equal;
  if (run::greater(probe, x)) return ordering::greater;
  if (run::less(probe, x)) return ordering::less;
  return ordering::unordered;
}

std::int32_t digit_count(std::int32_t n) noexcept {
  if (n == 0) return 1;
  // |n| rounded to single precision (rounding to nearest is symmetric), from
  // a 32-bit conversion: 32-bit x86 converts a 64-bit integer on the x87 unit.
  const float magnitude = std::fabs(static_cast<float>(n));
  const float digits = std::log10(magnitude) + 1.0f;
  return static_cast<std::int32_t>(digits) + (n < 0 ? 1 : 0);
}

}  // namespace ulpscope::probe
