// Decimal digits of an integer as characters, for every number text.
//
//   write_digit_chars(1234567, 9, out)  -> out holds "001234567"
//   write_digit_chars(1234567, 3, out)  -> out holds "567" (the last three)
//
// The one fact to know: inline, because each number field writes one group
// of 15 to 18 digits, and the call around it cost as much as the digits.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "number/byte_copy.h"

namespace ulpscope::number {
namespace detail {

inline constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The four digits of `value` (below 10^4), in 32-bit arithmetic.
inline void write_four_digits(std::uint32_t value, char* out) {
  const std::uint32_t high = value * 5243 >> 19;  // value / 100 for value < 43699
  std::memcpy(out, digit_pairs + 2 * high, 2);
  std::memcpy(out + 2, digit_pairs + 2 * (value - 100 * high), 2);
}

// The eight digits of `value` (below 10^8). On a little-endian processor all
// eight at once, in the lanes of one word: halves of four digits, quarters
// of two, then single digits, each split by a multiplication that cannot
// reach the next lane; a table of pairs elsewhere.
inline void write_eight_digits(std::uint32_t value, char* out) {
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

}  // namespace detail

// The last `count` decimal digits of `value`, leading zeros included.
// Straight-line for the counts of the number fields: the digits past 16
// first, then two groups of eight.
inline void write_digit_chars(std::uint64_t value, int count, char* out) {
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
    detail::write_eight_digits(static_cast<std::uint32_t>(value - high * 100000000), out + (count - 8));
    value = high;
    count -= 8;
  }
  const auto last_eight = static_cast<std::uint32_t>(value % 100000000);
  if (count == 8) return detail::write_eight_digits(last_eight, out);
  std::array<char, 8> eight;
  detail::write_eight_digits(last_eight, eight.data());
  detail::copy_bytes(out, eight.data() + (8 - count), static_cast<std::size_t>(count));
}

}  // namespace ulpscope::number
