// The length of an exponent-form text, told before it is written: it must be
// the length write_exponent_text then writes, for every sign, digit count and
// exponent size (one, two and three exponent digits, with and without letter).
#include "number/number_text.h"

#include <gtest/gtest.h>

#include <array>

#include "number/decimal.h"

namespace ulpscope::number::detail {
namespace {

TEST(ExponentText, SizeIsTheLengthWritten) {
  const std::array values{1.0, -0.1, 0x1p-1074, -1e300, 9.999999999999999e99, 1e100, 1e-99, -1e-100, 123.456};
  const std::array counts{1, 2, 16, 17};
  const std::array styles{exponent_style::letter_then_two_digits, exponent_style::letter_then_three_digits};
  for (const double value : values) {
    for (const int count : counts) {
      for (const exponent_style style : styles) {
        const rounded_decimal digits = decimal_digits(value, digit_mode::significant, count);
        std::array<char, number_text_size> text;
        EXPECT_EQ(exponent_text_size(digits, style), write_exponent_text(digits, 'D', style, text.data()))
            << value << " with " << count << " digits";
      }
    }
  }
}

}  // namespace
}  // namespace ulpscope::number::detail
