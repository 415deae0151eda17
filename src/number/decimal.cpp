// decimal_digits: the fast path where it decides the rounding, the exact path
// for everything else (decimal_paths.h). Both round the magnitude; the sign
// is read from the bits and returned beside the digits.
#include "number/decimal.h"

#include "binary64/double_bits.h"
#include "number/decimal_paths.h"

namespace ulpscope::number {

rounded_decimal decimal_digits(double value, digit_mode mode, int n, int max_significant) {
  const binary64::double_bits fields(value);
  const detail::digit_request request = detail::clamped_request(mode, n, max_significant);
  rounded_decimal result;
  if (!detail::round_fast(fields.magnitude(), request, result))
    result = detail::round_exactly(fields.magnitude(), request);
  result.negative = fields.negative();
  return result;
}

}  // namespace ulpscope::number
