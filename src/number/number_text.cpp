// Number texts from rounded digits: written once for every field, whichever
// path of decimal_digits gave the digits.
//
// The one fact to know: a general or list field rounds twice, on purpose:
// first to its decision digits, which choose the form, then to the digits
// the chosen form shows. Both are roundings of the exact value; the second
// comes from the decision digits themselves wherever that is the same thing.
#include "number/number_text.h"

#include <algorithm>
#include <array>

#include "binary64/double_bits.h"
#include "number/byte_copy.h"
#include "number/decimal_fast.h"
#include "number/digit_chars.h"
#include "number/powers_of_ten.h"

namespace ulpscope::number::detail {
namespace {

bool exponent_has_letter(int magnitude, exponent_style style) {
  return style == exponent_style::letter_then_three_digits || magnitude <= 99;
}
bool exponent_has_three_digits(int magnitude, exponent_style style) {
  return style == exponent_style::letter_then_three_digits || magnitude >= 100;
}

char* write_exponent(int exponent, char letter, exponent_style style, char* out) {
  const int magnitude = exponent < 0 ? -exponent : exponent;
  const bool three_digits = exponent_has_three_digits(magnitude, style);
  if (exponent_has_letter(magnitude, style)) *out++ = letter;
  *out++ = exponent < 0 ? '-' : '+';
  if (three_digits) *out++ = static_cast<char>('0' + magnitude / 100);
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

// Digits as characters and where they stand (as in rounded_decimal): what
// every text is written from, whether the digits came as characters or as
// one integer.
struct placed_digits {
  const char* digits;
  int count;
  int exponent;
  bool negative;
};

placed_digits placed(const rounded_decimal& rounded) {
  return {rounded.digits.data(), rounded.count, rounded.exponent, rounded.negative};
}

// The characters of an integer rounding, in `chars` (max_integer_digits + 1).
placed_digits placed(const decimal_integer& rounded, char* chars) {
  write_digit_chars(rounded.digits, rounded.count, chars);
  return {chars, rounded.count, rounded.exponent, rounded.negative};
}

// The place of an integer rounding's digits without the digits, for its size.
placed_digits placed_size_only(const decimal_integer& rounded) {
  return {nullptr, rounded.count, rounded.exponent, rounded.negative};
}

// `count` digits of `rounded` from digit `first` on; zeros past its end.
char* copy_digits(const placed_digits& rounded, int first, int count, char* out) {
  const int available = std::clamp(rounded.count - first, 0, count);
  if (available > 0) copy_bytes(out, rounded.digits + first, static_cast<std::size_t>(available));
  return std::fill_n(out + available, count - available, '0');
}

std::size_t exponent_text_size(const placed_digits& rounded, exponent_style style) {
  const int exponent = rounded.exponent - 1;
  const int magnitude = exponent < 0 ? -exponent : exponent;
  const int size = (rounded.negative ? 1 : 0) + 2 + std::max(rounded.count - 1, 0) +
                   (exponent_has_letter(magnitude, style) ? 1 : 0) + 1 +
                   (exponent_has_three_digits(magnitude, style) ? 3 : 2);
  return static_cast<std::size_t>(size);
}

std::size_t write_exponent_text(const placed_digits& rounded, char letter, exponent_style style, char* out) {
  char* at = out;
  if (rounded.negative) *at++ = '-';
  *at++ = rounded.digits[0];
  *at++ = '.';
  at = copy_digits(rounded, 1, rounded.count - 1, at);
  at = write_exponent(rounded.exponent - 1, letter, style, at);
  return static_cast<std::size_t>(at - out);
}

std::size_t write_positional_text(const placed_digits& rounded, int places, char* out) {
  // The integer digits must all be real digits, not the zeros past the cap.
  if (rounded.exponent + places > max_decimal_digits) return 0;
  char* at = out;
  if (rounded.negative) *at++ = '-';
  if (rounded.exponent <= 0) {
    // "0.", the zeros before the first digit, then the digits up to the last place.
    *at++ = '0';
    *at++ = '.';
    const int leading_zeros = std::min(-rounded.exponent, places);
    at = copy_digits(rounded, 0, places - leading_zeros, std::fill_n(at, leading_zeros, '0'));
  } else {
    at = copy_digits(rounded, 0, rounded.exponent, at);
    *at++ = '.';
    at = copy_digits(rounded, rounded.exponent, places, at);
  }
  return static_cast<std::size_t>(at - out);
}

// The decision digits rounded again to `count` digits, when that is the
// rounding of the exact value: they must hold more digits than `count`, and
// must not lie on the halfway point of the coarser rounding, the one place a
// second rounding can part from a single one (the exact value may lie on
// either side of it). False otherwise; decimal_digits then rounds afresh.
bool round_again(const rounded_decimal& decision, int count, rounded_decimal& out) {
  if (count < 1 || decision.count <= count) return false;
  const auto first_dropped = static_cast<std::size_t>(count);
  const auto end = static_cast<std::size_t>(decision.count);
  bool zeros_after_first = true;
  for (std::size_t i = first_dropped + 1; i < end && zeros_after_first; ++i)
    zeros_after_first = decision.digits[i] == '0';
  const char dropped = decision.digits[first_dropped];
  if (dropped == '5' && zeros_after_first) return false;
  out.negative = decision.negative;
  out.exponent = decision.exponent;
  out.count = count;
  copy_bytes(out.digits.data(), decision.digits.data(), first_dropped);
  if (dropped < '5') return true;
  // Up by one unit of the last digit; a carry out of the first digit gives
  // 1 and zeros, one decimal place higher.
  std::size_t i = first_dropped;
  for (; i > 0 && out.digits[i - 1] == '9'; --i) out.digits[i - 1] = '0';
  if (i > 0) {
    ++out.digits[i - 1];
  } else {
    out.digits[0] = '1';
    ++out.exponent;
  }
  return true;
}

// decimal_digits of `value` for the text of a form, from the decision digits
// where they tell it.
rounded_decimal shown_digits(double value, const rounded_decimal& decision, digit_mode mode, int n) {
  const int count = mode == digit_mode::significant ? n : decision.exponent + n;
  rounded_decimal shown;
  if (!round_again(decision, count, shown)) shown = decimal_digits(value, mode, n);
  return shown;
}

// write_exponent_text of an integer rounding, inline where a field writes it.
[[gnu::always_inline]] inline std::size_t write_integer_exponent_text(const decimal_integer& rounded, char letter,
                                                                      exponent_style style, char* out) {
  char* at = out;
  if (rounded.negative) *at++ = '-';
  // The digits one place on, then the first moved before the point.
  write_digit_chars(rounded.digits, rounded.count, at + 1);
  at[0] = at[1];
  at[1] = '.';
  at = write_exponent(rounded.exponent - 1, letter, style, at + 1 + rounded.count);
  return static_cast<std::size_t>(at - out);
}

// round_again for an integer rounding: the same decision, by division.
bool round_again(const decimal_integer& decision, int count, decimal_integer& out) {
  if (count < 1 || decision.count <= count) return false;
  const std::uint64_t unit = integer_powers[static_cast<std::size_t>(decision.count - count)];
  // The usual drop, two digits of an 18-digit decision, divides by a constant.
  std::uint64_t kept = unit == 100 ? decision.digits / 100 : decision.digits / unit;
  const std::uint64_t dropped = decision.digits - kept * unit;
  if (dropped == unit / 2) return false;
  out = decision;
  out.count = count;
  if (dropped > unit / 2 && ++kept == integer_powers[static_cast<std::size_t>(count)]) {
    kept = integer_powers[static_cast<std::size_t>(count - 1)];
    ++out.exponent;
  }
  out.digits = kept;
  return true;
}

// shown_digits for an integer rounding; false where neither the decision
// digits nor a fresh integer rounding tell them.
bool shown_integer(double value, const decimal_integer& decision, digit_mode mode, int n, decimal_integer& shown) {
  const int count = mode == digit_mode::significant ? n : decision.exponent + n;
  return round_again(decision, count, shown) || integer_rounding(value, mode, n, max_decimal_digits, shown);
}

// choose_number_form from an integer rounding. Requires: 1 <= digits <=
// max_integer_digits.
number_form choose_integer_form(const decimal_integer& decision, int digits) {
  if (decision.count == 0 || decision.exponent < -1 || decision.exponent > digits) return {};
  // The first d digits are nines and the next one carries them up (digits
  // past the end are zeros): with c digits, that is digits >= 10^c - 5 x
  // 10^(c-d-1), no division needed.
  bool carries = false;
  if (decision.count > digits) {
    const auto count = static_cast<std::size_t>(decision.count);
    carries =
        decision.digits >= integer_powers[count] - 5 * integer_powers[count - static_cast<std::size_t>(digits) - 1];
  }
  if (carries) return decision.exponent < digits ? number_form{true, decision.exponent + 1} : number_form{};
  if (decision.exponent == -1) return {};
  return {true, decision.exponent};
}

// The text of a plan, and its length, inline where a field is placed.
// A number text decided but not yet written: its form and the rounding it
// shows (`places` after the point in the positional form).
struct number_plan {
  number_form form;
  decimal_integer shown;
  int places = 0;
};

// Where the magnitude alone tells the form, one rounding gives the text.
// Below 2^-7 (so below 0.01) the decision digits lie below 0.1, or are
// zero: the exponent form, whatever they are. From 2^-3 (so from 0.1) the
// exponent E0 of the exact value is at least 0, and when the d digits shown
// in the positional form have that exponent, are not all nines and are not
// 10^(d-1) (which a carry from below also gives), the value lies more than
// a digit and a half of the d-th place below 10^E0: the decision digits
// (more than d of them) have the same exponent and cannot carry, so the form
// is positional with k = E0, its d - E0 places being d significant digits.
// False where neither holds; the decision digits then tell the form.
[[gnu::always_inline]] inline bool plan_from_magnitude(double value, const number_shape& shape, number_plan& plan) {
  if (shape.places <= shape.digits || shape.max_significant <= shape.digits) return false;
  const std::uint64_t magnitude = binary64::double_bits(value).bits() & ~(std::uint64_t{1} << 63);
  constexpr std::uint64_t below_one_hundredth = std::uint64_t{1023 - 7} << 52;  // 2^-7
  constexpr std::uint64_t from_one_tenth = std::uint64_t{1023 - 3} << 52;       // 2^-3
  if (magnitude < below_one_hundredth) {
    plan.form = {};
    plan.places = 0;
    return integer_rounding(value, digit_mode::significant, shape.digits + 1, max_decimal_digits, plan.shown);
  }
  if (magnitude < from_one_tenth ||
      !integer_rounding(value, digit_mode::significant, shape.digits, max_decimal_digits, plan.shown)) {
    return false;
  }
  const decimal_integer& shown = plan.shown;
  const auto digits = static_cast<std::size_t>(shape.digits);
  if (shown.exponent > shape.digits || shown.digits == integer_powers[digits - 1] ||
      shown.digits == integer_powers[digits] - 1) {
    return false;
  }
  plan.form = {true, shown.exponent};
  plan.places = shape.digits - shown.exponent;
  return true;
}

// The form from the decision digits, then the digits it shows. Out of line:
// the fields of a sweep nearly never need it, and inline it would double the
// code a general field runs through.
[[gnu::noinline]] bool plan_from_decision(double value, const number_shape& shape, number_plan& plan) {
  decimal_integer decision;
  if (!integer_rounding(value, digit_mode::after_point, shape.places, shape.max_significant, decision)) return false;
  plan.form = choose_integer_form(decision, shape.digits);
  if (plan.form.positional) {
    plan.places = shape.digits - plan.form.integer_digits;
    return shown_integer(value, decision, digit_mode::after_point, plan.places, plan.shown);
  }
  plan.places = 0;
  return shown_integer(value, decision, digit_mode::significant, shape.digits + 1, plan.shown);
}

[[gnu::always_inline]] inline bool plan_text(double value, const number_shape& shape, number_plan& plan) {
  if (shape.digits < 1 || shape.digits >= max_integer_digits) return false;
  return plan_from_magnitude(value, shape, plan) || plan_from_decision(value, shape, plan);
}

[[gnu::always_inline]] inline std::size_t planned_size(const number_plan& plan, exponent_style style) {
  if (!plan.form.positional) return exponent_text_size(placed_size_only(plan.shown), style);
  const int exponent = plan.shown.exponent;
  const int integer_part = exponent <= 0 ? 1 : exponent;
  return static_cast<std::size_t>((plan.shown.negative ? 1 : 0) + integer_part + 1 + plan.places);
}

[[gnu::always_inline]] inline std::size_t write_plan(const number_plan& plan, char letter, exponent_style style,
                                                     char* out) {
  if (!plan.form.positional) return write_integer_exponent_text(plan.shown, letter, style, out);
  // The usual positional text, below 1 with every digit shown: "0.", the
  // zeros before the first digit, the digits, the zeros after them, each
  // written in place.
  const decimal_integer& shown = plan.shown;
  if (shown.exponent <= 0 && -shown.exponent + shown.count <= plan.places) {
    char* at = out;
    if (shown.negative) *at++ = '-';
    *at++ = '0';
    *at++ = '.';
    for (int i = shown.exponent; i < 0; ++i) *at++ = '0';
    write_digit_chars(shown.digits, shown.count, at);
    at += shown.count;
    for (int i = -shown.exponent + shown.count; i < plan.places; ++i) *at++ = '0';
    return static_cast<std::size_t>(at - out);
  }
  std::array<char, max_integer_digits + 1> chars;
  return write_positional_text(placed(plan.shown, chars.data()), plan.places, out);
}

}  // namespace

bool place_number_text(double value, const number_shape& shape, int width, int positional_tail, char* out) {
  number_plan plan;
  if (!plan_text(value, shape, plan)) return false;
  const std::size_t length = planned_size(plan, shape.style);
  const int room = plan.form.positional ? width - positional_tail : width;
  if (room <= 0 || length > static_cast<std::size_t>(room)) return false;
  const auto blanks = static_cast<std::size_t>(room) - length;
  fill_blanks(out, blanks);
  write_plan(plan, shape.letter, shape.style, out + blanks);
  fill_blanks(out + room, static_cast<std::size_t>(width - room));
  return true;
}

std::size_t write_exponent_text(const rounded_decimal& rounded, char letter, exponent_style style, char* out) {
  return write_exponent_text(placed(rounded), letter, style, out);
}

std::size_t exponent_text_size(const rounded_decimal& rounded, exponent_style style) {
  return exponent_text_size(placed(rounded), style);
}

bool place_exponent_text(double value, int significant, char letter, exponent_style style, int width, char* out) {
  // From an integer rounding where the digits fit one, else the digit path.
  const auto columns = static_cast<std::size_t>(std::max(width, 0));
  if (decimal_integer rounded;
      integer_rounding(value, digit_mode::significant, significant, max_decimal_digits, rounded)) {
    const std::size_t length = exponent_text_size(placed_size_only(rounded), style);
    if (width <= 0 || length > columns) return false;
    fill_blanks(out, columns - length);
    write_integer_exponent_text(rounded, letter, style, out + (columns - length));
    return true;
  }
  const rounded_decimal rounded = decimal_digits(value, digit_mode::significant, significant);
  const std::size_t length = exponent_text_size(placed(rounded), style);
  if (width <= 0 || length > columns) return false;
  fill_blanks(out, columns - length);
  write_exponent_text(placed(rounded), letter, style, out + (columns - length));
  return true;
}

std::size_t write_positional_text(const rounded_decimal& rounded, int places, char* out) {
  return write_positional_text(placed(rounded), places, out);
}

number_form choose_number_form(const rounded_decimal& decision, int digits) {
  // Step 1: too small, too large, or nothing left of it.
  if (decision.is_zero() || decision.exponent < -1 || decision.exponent > digits) return {};
  // Step 2: the first d digits are nines and the next one carries them up.
  bool carries = decision.digit(digits) >= '5';
  for (int i = 0; i < digits && carries; ++i) carries = decision.digit(i) == '9';
  if (carries) return decision.exponent < digits ? number_form{true, decision.exponent + 1} : number_form{};
  // Step 3: below 0.1 the exponent form; otherwise e integer digits.
  if (decision.exponent == -1) return {};
  return {true, decision.exponent};
}

number_text write_number_text(double value, const number_shape& shape, char* out) {
  if (number_plan plan; plan_text(value, shape, plan))
    return {plan.form, write_plan(plan, shape.letter, shape.style, out)};
  const rounded_decimal decision = decimal_digits(value, digit_mode::after_point, shape.places, shape.max_significant);
  number_text result{choose_number_form(decision, shape.digits), 0};
  if (result.form.positional) {
    const int places = shape.digits - result.form.integer_digits;
    result.length = write_positional_text(shown_digits(value, decision, digit_mode::after_point, places), places, out);
  } else {
    result.length = write_exponent_text(shown_digits(value, decision, digit_mode::significant, shape.digits + 1),
                                        shape.letter, shape.style, out);
  }
  return result;
}

}  // namespace ulpscope::number::detail
