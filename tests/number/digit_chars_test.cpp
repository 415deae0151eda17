// Digits as characters: every count from 1 to 20 of values of every length,
// leading zeros and the last digits of a longer value included.
#include "number/digit_chars.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace ulpscope::number {
namespace {

TEST(DigitChars, EveryCountWithLeadingZeros) {
  const std::uint64_t values[] = {0,
                                  7,
                                  1234567,
                                  12345678,
                                  99999999,
                                  100000000,
                                  1000000000000000,
                                  9999999999999999,
                                  12345678901234567,
                                  999999999999999999,
                                  18446744073709551615u};
  for (const std::uint64_t value : values) {
    const std::string all = std::to_string(value);
    for (int count = 1; count <= 20; ++count) {
      const std::string want = count >= static_cast<int>(all.size())
                                   ? std::string(static_cast<std::size_t>(count) - all.size(), '0') + all
                                   : all.substr(all.size() - static_cast<std::size_t>(count));
      std::string got(static_cast<std::size_t>(count) + 2, '#');
      write_digit_chars(value, count, got.data() + 1);
      EXPECT_EQ(got, "#" + want + "#") << value << " in " << count << " digits";
    }
  }
}

}  // namespace
}  // namespace ulpscope::number
