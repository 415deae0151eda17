// decimal_digits: the fast path where it decides the rounding, the exact path
// for everything else (decimal_paths.h). Both round the magnitude; the sign
// is read from the bits and returned beside the digits.
#include "number/decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "binary64/double_bits.h"
#include "number/byte_copy.h"
#include "number/decimal_paths.h"

namespace ulpscope::number {
namespace {

detail::digit_request clamped_request(digit_mode mode, int n, int max_significant) {
  return mode == digit_mode::significant
             ? detail::digit_request{mode, std::clamp(n, 1, max_decimal_digits), max_decimal_digits}
             : detail::digit_request{mode, std::max(n, 0), std::clamp(max_significant, 1, max_decimal_digits)};
}

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The four digits of `value` (below 10^4), in 32-bit arithmetic.
void write_four_digits(std::uint32_t value, char* out) {
  const std::uint32_t high = value * 5243 >> 19;  // value / 100 for value < 43699
  std::memcpy(out, digit_pairs + 2 * high, 2);
  std::memcpy(out + 2, digit_pairs + 2 * (value - 100 * high), 2);
}

// The eight digits of `value` (below 10^8). On a little-endian processor all
// eight at once, in the lanes of one word: halves of four digits, quarters
// of two, then single digits, each split by a multiplication that cannot
// reach the next lane; a table of pairs elsewhere.
void write_eight_digits(std::uint32_t value, char* out) {
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t halves = value / 10000 | static_cast<std::uint64_t>(value % 10000) << 32;
    // x * 10486 >> 20 is x / 100 for x < 10^4; x * 103 >> 10 is x / 10 for x < 100.
    const std::uint64_t hundreds = (halves * 10486 >> 20) & 0x0000007F0000007Full;
    const std::uint64_t quarters = hundreds | (halves - 100 * hundreds) << 16;
    const std::uint64_t tens = (quarters * 103 >> 10) & 0x000F000F000F000Full;
    const std::uint64_t digits = tens | (quarters - 10 * tens) << 8;
    const std::uint64_t chars = digits + 0x3030303030303030ull;
    std::memcpy(out, &chars, 8);
  } else {
    write_four_digits(value / 10000, out);
    write_four_digits(value % 10000, out + 4);
  }
}

}  // namespace

rounded_decimal decimal_digits(double value, digit_mode mode, int n, int max_significant) {
  const binary64::double_bits fields(value);
  const detail::digit_request request = clamped_request(mode, n, max_significant);
  rounded_decimal result;
  if (!detail::round_fast(fields.magnitude(), request, result))
    result = detail::round_exactly(fields.magnitude(), request);
  result.negative = fields.negative();
  return result;
}

bool decimal_integer_digits(double value, digit_mode mode, int n, int max_significant, decimal_integer& out) {
  const binary64::double_bits fields(value);
  if (!detail::round_fast(fields.magnitude(), clamped_request(mode, n, max_significant), out)) return false;
  out.negative = fields.negative();
  return true;
}

// Straight-line for the counts of the number fields (16 to 18 digits): the
// digits past 16 first, then two groups of eight.
void write_digit_chars(std::uint64_t value, int count, char* out) {
  if (count <= 0) return;
  if (count > 16) {
    constexpr std::uint64_t ten_to_16 = 10000000000000000ull;
    auto head = static_cast<std::uint32_t>(value / ten_to_16);  // below 10^4: a word has 20 digits at most
    value -= head * ten_to_16;
    for (char* at = out + (count - 16); at != out; head /= 10) *--at = static_cast<char>('0' + head % 10);
    out += count - 16;
    count = 16;
  }
  if (count > 8) {
    const std::uint64_t high = value / 100000000;
    write_eight_digits(static_cast<std::uint32_t>(value - high * 100000000), out + (count - 8));
    value = high;
    count -= 8;
  }
  const auto last_eight = static_cast<std::uint32_t>(value % 100000000);
  if (count == 8) return write_eight_digits(last_eight, out);
  std::array<char, 8> eight;
  write_eight_digits(last_eight, eight.data());
  detail::copy_bytes(out, eight.data() + (8 - count), static_cast<std::size_t>(count));
}

}  // namespace ulpscope::number
