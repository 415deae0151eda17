// The shortest text of a double: exact cases, then random doubles read back
// and checked against the exact decimal value: no text with fewer significant
// digits reads back to the same double. The tests run outside the run modes,
// as the function requires (csv_rows_test covers a row under them).
#include "number/shortest_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "binary64/double_bits.h"
#include "exact_decimal.h"

namespace ulpscope::number {
namespace {

std::string shortest(double value) {
  char text[shortest_text_size];
  return {text, write_shortest_text(value, text)};
}

double read_back(const std::string& text) {
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(result.ec, std::errc()) << text;
  EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
  return value;
}

std::uint64_t bits_of(double value) { return std::bit_cast<std::uint64_t>(value); }

struct text_case {
  double value;
  const char* text;
};

constexpr double infinity = std::numeric_limits<double>::infinity();

const text_case text_cases[] = {
    {0.1, "0.1"},
    {0x1p-53, "1.1102230246251565e-16"},
    {5e-324, "5e-324"},
    {-5e-324, "-5e-324"},
    {0x1p-1022, "2.2250738585072014e-308"},
    {1e-310, "1e-310"},
    {1.7976931348623157e308, "1.7976931348623157e+308"},
    {1e300, "1e+300"},
    {1e16, "1e+16"},
    {0x1p53, "9007199254740992"},
    {0x1p53 - 1, "9007199254740991"},
    {999999999999999.9, "999999999999999.9"},
    {1e15, "1000000000000000"},
    {1.0, "1"},
    {-2.5, "-2.5"},
    {0.0001, "0.0001"},
    {0.00012, "0.00012"},
    {1e-5, "1e-05"},
    {1.2e-5, "1.2e-05"},
    {-0.30000000000000004, "-0.30000000000000004"},
    {1.0000000000000002, "1.0000000000000002"},
    {0x1p56, "7.205759403792794e+16"},  // 16 digits read back; the exact value has 17
    {0.0, "0"},
    {-0.0, "-0"},
    {infinity, "inf"},
    {-infinity, "-inf"},
    {std::numeric_limits<double>::quiet_NaN(), "nan"},
    {-std::numeric_limits<double>::quiet_NaN(), "nan"},
};

TEST(ShortestText, ExactCases) {
  for (const text_case& c : text_cases) EXPECT_EQ(shortest(c.value), c.text) << c.text;
}

// The significant digits of a text and its decimal exponent X (d.ddd x 10^X).
struct significant_digits {
  std::string digits;
  int exponent;
};

significant_digits digits_of(std::string text) {
  if (text[0] == '-') text.erase(0, 1);
  const std::size_t e_at = text.find('e');
  int exponent = 0;
  if (e_at != std::string::npos) {
    exponent = std::stoi(text.substr(e_at + 1));
    text.resize(e_at);
  }
  const std::size_t point = text.find('.');
  const int before_point = static_cast<int>(point == std::string::npos ? text.size() : point);
  if (point != std::string::npos) text.erase(point, 1);
  const std::size_t first = text.find_first_not_of('0');
  exponent += before_point - 1 - static_cast<int>(first);
  std::string digits = text.substr(first);
  digits.resize(digits.find_last_not_of('0') + 1);
  return {digits, exponent};
}

// Whether 0.digits x 10^exponent reads back as `value`'s magnitude.
bool reads_back(const std::string& digits, int exponent, double value) {
  const std::string text = "0." + digits + "e" + std::to_string(exponent);
  return bits_of(read_back(text)) == bits_of(binary64::double_bits(value).magnitude());
}

// 0.digits x 10^exponent plus one unit of its last digit: "129" -> "13", "999" -> "1" (exponent + 1).
std::pair<std::string, int> one_unit_up(std::string digits, int exponent) {
  while (!digits.empty() && digits.back() == '9') digits.pop_back();
  if (digits.empty()) return {std::string(1, '1'), exponent + 1};
  ++digits.back();
  return {digits, exponent};
}

TEST(ShortestText, RandomDoublesReadBackFromTheFewestDigitsInTheirForm) {
  std::mt19937_64 random(20250219);
  std::vector<double> values;
  for (int i = 0; i < 40000; ++i) values.push_back(std::bit_cast<double>(random()));
  for (int i = 0; i < 5000; ++i) values.push_back(std::bit_cast<double>(random() >> (12 + random() % 52)));
  for (int i = 0; i < 5000; ++i) values.push_back(static_cast<double>(random() >> (random() % 64)));
  for (const double value : values) {
    if (!binary64::double_bits(value).is_finite_nonzero()) continue;
    const std::string text = shortest(value);
    ASSERT_EQ(bits_of(read_back(text)), bits_of(value)) << text;

    // The form: positional exactly for -4 <= X <= 15, else two or three exponent digits.
    const significant_digits shown = digits_of(text);
    const bool positional = text.find('e') == std::string::npos;
    EXPECT_EQ(positional, shown.exponent >= -4 && shown.exponent <= 15) << text;
    if (!positional) {
      EXPECT_GE(text.size() - text.find('e'), 4u) << text;
    }

    // No text of fewer digits reads back: neither neighbour of the exact
    // value cut to one digit less does, and every shorter text lies beyond one.
    const auto exact = test_support::exact_value(value);
    const std::size_t fewer = shown.digits.size() - 1;
    if (fewer == 0) continue;
    const std::string below = exact.digits.substr(0, fewer);
    ASSERT_EQ(below.size(), fewer) << text;
    const auto [above, above_exponent] = one_unit_up(below, exact.exponent);
    EXPECT_FALSE(reads_back(below, exact.exponent, value)) << text << " could be 0." << below << "e" << exact.exponent;
    EXPECT_FALSE(reads_back(above, above_exponent, value)) << text << " could be 0." << above << "e" << above_exponent;
  }
}

}  // namespace
}  // namespace ulpscope::number
