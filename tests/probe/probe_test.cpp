// The probe kernel against its tables: decomposition, ulp, probe outcomes by
// kind of x under the run modes, digit counts and the int32 truncation.
#include "probe/probe.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "run_modes.h"

namespace {

using ulpscope::probe::ordering;
namespace probe = ulpscope::probe;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double max_double = std::numeric_limits<double>::max();
constexpr double min_subnormal = std::numeric_limits<double>::denorm_min();

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

using test_support::RunModes;

struct decomposition_case {
  double x;
  std::int32_t exponent;
  double fraction;
  double ulp;
};

TEST(Decomposition, Table) {
  const decomposition_case cases[] = {
      {1.0, 1, 0.5, 0x1p-52},
      {3.0, 2, 0.75, 0x1p-51},
      {0.1, -3, 0.8, 0x1p-56},
      {-1.0, 1, -0.5, 0x1p-52},
      {max_double, 1024, 0.9999999999999999, 0x1p971},
      {0x1p52, 53, 0.5, 1.0},
      {0x1p-1022, -1021, 0.5, min_subnormal},
      {0x1p-970, -969, 0.5, 0x1p-1022},
      {0x1p-971, -970, 0.5, 0x1p-1023},
      {0x1p-1000, -999, 0.5, 0x1p-1052},
      {0.0, 0, 0.0, 0x1p-53},
      {min_subnormal, 0, min_subnormal, 0x1p-53},
      {-0x1p-1030, 0, -0x1p-1030, 0x1p-53},
      {inf, 0, inf, 0x1p-53},
      {-inf, 0, -inf, 0x1p-53},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(probe::exponent(c.x), c.exponent) << c.x;
    EXPECT_EQ(bits(probe::fraction(c.x)), bits(c.fraction)) << c.x;
    EXPECT_EQ(bits(probe::ULP(c.x)), bits(c.ulp)) << c.x;
  }
  EXPECT_EQ(bits(probe::fraction(-0.0)), bits(-0.0));
}

TEST(Decomposition, NaNStaysNaNWithItsSignAndPayloadMadeQuiet) {
  const double signalling = std::bit_cast<double>(0xFFF0000000000123ull);
  EXPECT_EQ(bits(probe::fraction(signalling)), 0xFFF8000000000123ull);
  EXPECT_EQ(probe::exponent(signalling), 0);
  EXPECT_EQ(probe::ULP(signalling), 0x1p-53);
}

TEST(Decomposition, FractionTimesPowerIsXForRandomNormals) {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const double x = std::bit_cast<double>(state);
    if (!std::isnormal(x)) continue;
    const double f = probe::fraction(x);
    ASSERT_GE(std::fabs(f), 0.5);
    ASSERT_LT(std::fabs(f), 1.0);
    ASSERT_EQ(std::ldexp(f, probe::exponent(x)), x);
    // The ulp is the gap to the neighbour away from zero inside the binade.
    const double u = probe::ULP(x);
    const double up = std::nextafter(std::fabs(x), inf);
    if (std::fabs(f) != 0x1.fffffffffffffp-1) {
      ASSERT_EQ(up - std::fabs(x), u) << x;
    }
  }
}

struct probe_case {
  const char* kind;
  double x;
  ordering x1;
  ordering x2;
  ordering x3;  // only meaningful when x2 is greater
  double x1_value;
  double x2_value;
};

TEST_F(RunModes, ProbeOutcomesByKindOfX) {
  const double odd = 1.0000000000000002;
  const probe_case cases[] = {
      {"zero", 0.0, ordering::greater, ordering::greater, ordering::greater, 0x1p-53, 0x1p-54},
      {"negative zero", -0.0, ordering::greater, ordering::greater, ordering::greater, 0x1p-53, 0x1p-54},
      {"subnormal", min_subnormal, ordering::greater, ordering::greater, ordering::greater, 0x1p-53, 0x1p-54},
      {"negative subnormal", -0x1p-1040, ordering::greater, ordering::greater, ordering::greater, 0x1p-53, 0x1p-54},
      {"u subnormal", 0x1p-1000, ordering::equal, ordering::equal, ordering::equal, 0x1p-1000, 0x1p-1000},
      {"e = -969", 0x1.8p-970, ordering::greater, ordering::equal, ordering::equal, 0x1.8p-970 + 0x1p-1022, 0x1.8p-970},
      {"one", 1.0, ordering::greater, ordering::equal, ordering::equal, 1.0 + 0x1p-52, 1.0},
      {"odd significand", odd, ordering::greater, ordering::greater, ordering::equal, odd + 0x1p-52, odd + 0x1p-52},
      {"minus one", -1.0, ordering::greater, ordering::greater, ordering::equal, -1.0 + 0x1p-52, -1.0 + 0x1p-53},
      {"minus three", -3.0, ordering::greater, ordering::equal, ordering::equal, -3.0 + 0x1p-51, -3.0},
      {"2^53 - 1", 0x1p53 - 1, ordering::greater, ordering::greater, ordering::equal, 0x1p53, 0x1p53},
      {"largest", max_double, ordering::greater, ordering::greater, ordering::equal, inf, inf},
      {"infinity", inf, ordering::equal, ordering::equal, ordering::equal, inf, inf},
      {"minus infinity", -inf, ordering::equal, ordering::equal, ordering::equal, -inf, -inf},
  };
  for (const auto& c : cases) {
    const double u = probe::ULP(c.x);
    const auto p = probe::make_probes(c.x, u);
    EXPECT_EQ(probe::compare(p.x1, c.x), c.x1) << c.kind;
    EXPECT_EQ(probe::compare(p.x2, c.x), c.x2) << c.kind;
    if (c.x2 == ordering::greater) {
      EXPECT_EQ(probe::compare(p.x3, c.x), c.x3) << c.kind;
    }
    EXPECT_EQ(p.x1, c.x1_value) << c.kind;
    EXPECT_EQ(p.x2, c.x2_value) << c.kind;
  }
}

TEST_F(RunModes, NaNProbesAreUnordered) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto p = probe::make_probes(nan, probe::ULP(nan));
  EXPECT_EQ(probe::compare(p.x1, nan), ordering::unordered);
  EXPECT_EQ(probe::compare(p.x2, nan), ordering::unordered);
}

TEST_F(RunModes, AProbeBelowXIsLess) {
  EXPECT_EQ(probe::compare(0.5, 1.0), ordering::less);
  EXPECT_EQ(probe::compare(-std::numeric_limits<double>::infinity(), -1.0), ordering::less);
  EXPECT_EQ(probe::compare(-0x1p-1022, 0.0), ordering::less);
}

TEST_F(RunModes, SubnormalsCompareEqualToZero) {
  volatile double subnormal = min_subnormal;
  EXPECT_EQ(probe::compare(subnormal, 0.0), ordering::equal);
  EXPECT_EQ(probe::compare(probe::ULP(0x1p-1000), probe::ULP(0x1p-980)), ordering::equal);
}

TEST(DigitCount, MatchesTheDecimalTextForEveryExponent) {
  for (std::int32_t n = -1074; n <= 1024; ++n)
    ASSERT_EQ(probe::digit_count(n), static_cast<std::int32_t>(std::to_string(n).size())) << n;
}

// Asked again, after another n and back, and first for 0 (its starting state).
TEST(DigitCount, TheMemoAnswersAsDigitCount) {
  probe::digit_count_memo widths;
  for (const std::int32_t n : {0, 0, 1, 1, -1021, -1021, 0, 1024, 10, 9, -1, 0, -1073})
    EXPECT_EQ(widths(n), probe::digit_count(n)) << n;
}

}  // namespace
