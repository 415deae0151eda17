// The shortest decimal text of a double; see shortest_text.h.
//
// The digits come from the standard library's shortest round-trip conversion
// in scientific form; what is done here is the choice of form around them.
#include "number/shortest_text.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cstring>
#include <string_view>

#include "binary64/double_bits.h"
#include "binary64/fp_env.h"

namespace ulpscope::number {
namespace {

constexpr int lowest_positional_exponent = -4;
constexpr int highest_positional_exponent = 15;

std::size_t copy_text(std::string_view text, char* out) {
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

}  // namespace

std::size_t write_shortest_text(double value, char* out) {
  const binary64::double_bits bits(value);
  switch (bits.kind()) {
    case binary64::double_class::not_a_number: return copy_text("nan", out);
    case binary64::double_class::infinity: return copy_text(bits.negative() ? "-inf" : "inf", out);
    case binary64::double_class::zero: return copy_text(bits.negative() ? "-0" : "0", out);
    case binary64::double_class::subnormal:
    case binary64::double_class::normal: break;
  }

  // Step 1: the shortest digits, as [-]d[.ddd]e(+|-)XX[X].
  assert(!binary64::run_modes_active() && "write_shortest_text needs a conversion_modes scope");
  std::array<char, shortest_text_size> scientific{};
  const char* const text = scientific.data();
  const char* const text_end =
      std::to_chars(scientific.data(), scientific.data() + scientific.size(), value, std::chars_format::scientific).ptr;
  const auto text_length = static_cast<std::size_t>(text_end - text);

  // Step 2: its decimal exponent X, from the two or three digits at its end;
  // outside the positional span the text is already in its final form.
  const bool three_digits = text_end[-5] == 'e';
  const char* const e_at = text_end - (three_digits ? 5 : 4);
  int exponent = (e_at[2] - '0') * 10 + (e_at[3] - '0');
  if (three_digits) exponent = exponent * 10 + (e_at[4] - '0');
  if (e_at[1] == '-') exponent = -exponent;
  if (exponent < lowest_positional_exponent || exponent > highest_positional_exponent) {
    std::memcpy(out, text, text_length);
    return text_length;
  }

  // Step 3: the digits without their point (d, then the ddd after it), and
  // the positional text made of them.
  const bool negative = text[0] == '-';
  const char* const first_digit = text + (negative ? 1 : 0);
  std::array<char, 17> digits{};
  digits[0] = *first_digit;
  std::size_t count = 1;
  if (first_digit[1] == '.') {
    const auto after_point = static_cast<std::size_t>(e_at - (first_digit + 2));
    std::memcpy(digits.data() + 1, first_digit + 2, after_point);
    count += after_point;
  }

  std::size_t length = 0;
  if (negative) out[length++] = '-';
  if (exponent < 0) {
    // 0.000ddd: -X - 1 zeros after the point.
    const auto zeros = static_cast<std::size_t>(-exponent - 1);
    out[length++] = '0';
    out[length++] = '.';
    std::memset(out + length, '0', zeros);
    std::memcpy(out + length + zeros, digits.data(), count);
    return length + zeros + count;
  }
  const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
  if (count <= integer_digits) {
    // ddd000: an integer, its zeros after the digits.
    std::memcpy(out + length, digits.data(), count);
    std::memset(out + length + count, '0', integer_digits - count);
    return length + integer_digits;
  }
  // ddd.ddd
  std::memcpy(out + length, digits.data(), integer_digits);
  length += integer_digits;
  out[length++] = '.';
  std::memcpy(out + length, digits.data() + integer_digits, count - integer_digits);
  return length + count - integer_digits;
}

}  // namespace ulpscope::number
