// The fast path of decimal_digits (decimal_fast.h), as digit characters.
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
