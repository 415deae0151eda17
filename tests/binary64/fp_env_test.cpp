// The run's floating-point environment: the modes set whatever came before
// them, the conversion scope and its exact restore, and the run's truncating
// conversion.
#include "binary64/fp_env.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <limits>

#include "binary64/run_arithmetic.h"
#include "run_modes.h"

namespace {

namespace binary64 = ulpscope::binary64;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double min_subnormal = std::numeric_limits<double>::denorm_min();

using test_support::RunModes;

TEST_F(RunModes, TruncationToInt32) {
  struct truncation_case {
    double q;
    std::int32_t expected;
  };
  const truncation_case cases[] = {
      {3.0000000000000004, 3},    {-2.9, -2},
      {2147483647.0, 2147483647}, {2147483647.9, 2147483647},
      {2147483648.0, INT32_MIN},  {-2147483648.0, INT32_MIN},
      {-2147483649.0, INT32_MIN}, {inf, INT32_MIN},
      {-inf, INT32_MIN},          {std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
      {min_subnormal, 0},         {0.99, 0},
  };
  for (const auto& c : cases) {
    volatile double q = c.q;
    EXPECT_EQ(binary64::run::truncate_to_int32(q), c.expected) << c.q;
  }
}

// The run modes round to nearest whatever rounding was set before them: each
// sum below rounds differently under every other rounding.
TEST(Modes, RunModesRoundToNearestWhateverTheRoundingWas) {
  const std::uint32_t saved = binary64::current_modes();
  for (const int rounding : {FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD}) {
    ASSERT_EQ(std::fesetround(rounding), 0);
    binary64::set_run_modes();
    volatile double one = 1.0;
    volatile double three_quarter_ulp = 0x1.8p-53;
    volatile double quarter_ulp = 0x1p-54;
    const double up = one + three_quarter_ulp;
    const double down = one + quarter_ulp;
    const double negative_up = -one - three_quarter_ulp;
    binary64::restore_modes(saved);
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(up, 1.0 + 0x1p-52) << rounding;
    EXPECT_EQ(down, 1.0) << rounding;
    EXPECT_EQ(negative_up, -1.0 - 0x1p-52) << rounding;
  }
}

TEST(Modes, ConversionScopeClearsAndRestoresTheExactWord) {
  const std::uint32_t before = binary64::current_modes();
  binary64::set_run_modes();
  const std::uint32_t run_word = binary64::current_modes();
  EXPECT_TRUE(binary64::run_modes_active());
  {
    binary64::conversion_modes scope;
    EXPECT_FALSE(binary64::run_modes_active());
    volatile double tiny = min_subnormal;
    EXPECT_NE(tiny * 1.0, 0.0);  // no denormals-are-zero inside the scope
  }
  EXPECT_EQ(binary64::current_modes(), run_word);
  binary64::restore_modes(before);
}

}  // namespace
