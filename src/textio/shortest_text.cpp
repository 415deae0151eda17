// The shortest decimal text of a double; see shortest_text.h.
//
// The digits come from the standard library's shortest round-trip conversion
// in scientific form; what is done here is the choice of form around them.
#include "textio/shortest_text.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>

#include "probe/double_bits.h"
#include "probe/fp_env.h"

namespace ulpscope::textio {
namespace {

constexpr int lowest_positional_exponent = -4;
constexpr int highest_positional_exponent = 15;

std::size_t copy_text(std::string_view text, char* out) {
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

}  // namespace

std::size_t write_shortest_text(double value, char* out) {
  const probe::double_bits bits(value);
  switch (bits.kind()) {
    case probe::double_class::not_a_number: return copy_text("nan", out);
    case probe::double_class::infinity: return copy_text(bits.negative() ? "-inf" : "inf", out);
    case probe::double_class::zero: return copy_text(bits.negative() ? "-0" : "0", out);
    case probe::double_class::subnormal:
    case probe::double_class::normal: break;
  }

  // Step 1: the shortest digits, as [-]d[.ddd]e(+|-)XX[X].
  assert(!probe::run_modes_active() && "write_shortest_text needs a conversion_modes scope");
  std::array<char, shortest_text_size> scientific{};
  const char* scientific_end =
      std::to_chars(scientific.data(), scientific.data() + scientific.size(), value, std::chars_format::scientific)
          .ptr;
  const std::string_view text(scientific.data(), static_cast<std::size_t>(scientific_end - scientific.data()));

  // Step 2: its decimal exponent X; outside the positional span the text is
  // already in its final form.
  const std::size_t e_at = text.find('e');
  int exponent = 0;
  const char* exponent_begin = text.data() + e_at + 1 + (text[e_at + 1] == '+' ? 1 : 0);
  std::from_chars(exponent_begin, text.data() + text.size(), exponent);
  if (exponent < lowest_positional_exponent || exponent > highest_positional_exponent) return copy_text(text, out);

  // Step 3: the digits without their point, then the positional text.
  const bool negative = text.front() == '-';
  std::array<char, 17> digits{};
  std::size_t count = 0;
  for (const char c : text.substr(negative ? 1 : 0, e_at - (negative ? 1 : 0)))
    if (c != '.') digits[count++] = c;

  std::size_t length = 0;
  if (negative) out[length++] = '-';
  if (exponent < 0) {
    out[length++] = '0';
    out[length++] = '.';
    for (int zero = -1; zero > exponent; --zero) out[length++] = '0';
    std::memcpy(out + length, digits.data(), count);
    return length + count;
  }
  const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
  if (count <= integer_digits) {
    std::memcpy(out + length, digits.data(), count);
    length += count;
    std::memset(out + length, '0', integer_digits - count);
    return length + integer_digits - count;
  }
  std::memcpy(out + length, digits.data(), integer_digits);
  length += integer_digits;
  out[length++] = '.';
  std::memcpy(out + length, digits.data() + integer_digits, count - integer_digits);
  return length + count - integer_digits;
}

}  // namespace ulpscope::textio
