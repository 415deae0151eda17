// The fast path of decimal_digits, as digit characters (decimal_fast.h), and
// the integer rounding of the number fields.
#include "number/decimal_fast.h"

#include "number/digit_chars.h"

namespace ulpscope::number::detail {

bool round_fast(double magnitude, const digit_request& request, rounded_decimal& out) {
  decimal_integer rounded;
  if (!round_fast(magnitude, request, rounded)) return false;
  write_digit_chars(rounded.digits, rounded.count, out.digits.data());
  out.count = rounded.count;
  out.exponent = rounded.exponent;
  return true;
}

}  // namespace ulpscope::number::detail

namespace ulpscope::number {

bool decimal_integer_digits(double value, digit_mode mode, int n, int max_significant, decimal_integer& out) {
  return detail::integer_rounding(value, mode, n, max_significant, out);
}

}  // namespace ulpscope::number
