// The probe arithmetic of one x: plain double operations under the run
// modes, which is what the tool studies. Decomposition and ulp, bits only,
// are inline in probe.h.
#include "probe/probe.h"

#include "binary64/run_arithmetic.h"

#include <cmath>

namespace ulpscope::probe {
namespace run = binary64::run;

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
