// The run's arithmetic made in software against the rules it follows, and,
// on x86, against the processor with flush-to-zero and denormals-are-zero on:
// the same bits for the boundary operands and for many random ones near the
// bottom of the normals, whichever way this build makes its own modes.
#include "binary64/software_modes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

// Native x86 only: an emulator's flush-to-zero decides tininess before
// rounding, so it is not the processor these tests compare with.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(ULPSCOPE_UNDER_EMULATOR)
#include <xmmintrin.h>
#define ULPSCOPE_TEST_AGAINST_X86 1
#endif

namespace {

namespace software = ulpscope::binary64::software;

constexpr double smallest_normal = 0x1p-1022;
constexpr double inf = std::numeric_limits<double>::infinity();

std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

enum class operation { add, subtract, multiply, divide };

double in_software(operation op, double a, double b) {
  switch (op) {
    case operation::add: return software::add(a, b);
    case operation::subtract: return software::subtract(a, b);
    case operation::multiply: return software::multiply(a, b);
    case operation::divide: return software::divide(a, b);
  }
  return std::numeric_limits<double>::quiet_NaN();
}

struct arithmetic_case {
  const char* what;
  operation op;
  double a, b;
  double expected;  // with x86's flush-to-zero and denormals-are-zero
};

// Products and quotients at 2^-1022: the exact value in [2^-1022 - 2^-1075,
// 2^-1022 - 2^-1076) rounds up to 2^-1022 in IEEE arithmetic, while x86
// rounds it to 53 bits first and flushes it; just outside, both agree.
const arithmetic_case boundary_cases[] = {
    {"product 2^-1022 - 2^-1075 (the window's lower end)", operation::multiply, 0x1.fffffffffffffp-1, 0x1p-1022, 0.0},
    {"its negative", operation::multiply, -0x1.fffffffffffffp-1, 0x1p-1022, -0.0},
    {"product inside the window", operation::multiply, 0x1.0000002625a00p-1021, 0x1.ffffffb3b4c00p-2, 0.0},
    {"product 2^-1022 (1 - 2^-104), rounds to 2^-1022", operation::multiply, 0x1.0000000000001p-1021,
     0x1.ffffffffffffep-2, 0x1p-1022},
    {"product just above 2^-1022", operation::multiply, 0x1.fffffffffffffp-1, 0x1.0000000000001p-1022, 0x1p-1022},
    {"product 2^-1022 - 2^-1074, subnormal", operation::multiply, 0x1.ffffffffffffep-1, 0x1p-1022, 0.0},
    {"product exactly 2^-1022", operation::multiply, 0x1p-511, -0x1p-511, -0x1p-1022},
    {"quotient of all-ones by 2, the window's lower end", operation::divide, 0x1.fffffffffffffp-1022, 2.0, 0.0},
    {"its negative", operation::divide, 0x1.fffffffffffffp-1022, -2.0, -0.0},
    {"quotient just below the window, subnormal", operation::divide, 1.0, 0x1.0000000000001p1022, 0.0},
    {"quotient exactly 2^-1022", operation::divide, 0x1p-1021, 2.0, 0x1p-1022},
    {"subnormal operand of a product", operation::multiply, 0x1p-1074, 0x1p60, 0.0},
    {"subnormal divisor", operation::divide, 1.0, -0x1p-1030, -inf},
    {"sum that lands between the normals", operation::add, 0x1.8p-1022, -0x1p-1021, -0.0},
    {"negative sum that lands between the normals", operation::subtract, -0x1.8p-1022, -0x1p-1022, -0.0},
    {"sum exactly 2^-1022", operation::add, 0x1p-1021, -0x1p-1022, 0x1p-1022},
    {"subnormal operand of a sum", operation::add, 1.0, 0x1p-1060, 1.0},
    {"ties to even", operation::add, 1.0, 0x1p-53, 1.0},
};

TEST(SoftwareModes, GiveX86sResultsAtTheBottomOfTheNormals) {
  for (const auto& c : boundary_cases) EXPECT_EQ(bits(in_software(c.op, c.a, c.b)), bits(c.expected)) << c.what;
}

TEST(SoftwareModes, ComparisonsAndTruncationSeeSubnormalsAsZero) {
  EXPECT_TRUE(software::equal(0x1p-1074, 0.0));
  EXPECT_TRUE(software::equal(-0x1p-1030, 0x1p-1060));
  EXPECT_FALSE(software::less(-0x1p-1030, 0.0));
  EXPECT_FALSE(software::greater(0x0.fffffffffffffp-1022, 0.0));
  EXPECT_TRUE(software::greater(0x1p-1022, 0x0.fffffffffffffp-1022));
  EXPECT_FALSE(software::equal(std::numeric_limits<double>::quiet_NaN(), 0.0));
  EXPECT_EQ(software::truncate_to_int32(-2.9), -2);
  EXPECT_EQ(software::truncate_to_int32(2147483648.0), INT32_MIN);
  EXPECT_EQ(software::truncate_to_int32(std::numeric_limits<double>::quiet_NaN()), INT32_MIN);
  EXPECT_EQ(bits(software::flushed(-0x1p-1074)), bits(-0.0));
  EXPECT_EQ(bits(software::flushed(0x1p-1022)), bits(0x1p-1022));
}

#ifdef ULPSCOPE_TEST_AGAINST_X86

// Operand pairs whose results fall around 2^-1022, where the two ways of
// deciding tininess part, and around zero for sums; both signs, and now and
// then a subnormal operand.
struct operand_pair {
  operation op;
  double a, b;
};

std::vector<operand_pair> random_pairs(std::uint64_t seed, int count_per_operation) {
  std::mt19937_64 random(seed);
  const auto significand = [&random] {  // in [1, 2)
    return 1.0 + static_cast<double>(random() >> 12) * 0x1p-52;
  };
  const auto nudged = [&random](double value) {  // a few ulps either way
    const int steps = static_cast<int>(random() % 9) - 4;
    for (int k = 0; k < std::abs(steps); ++k) value = std::nextafter(value, steps < 0 ? -inf : inf);
    return value;
  };
  const auto signed_at_random = [&random](double value) { return (random() & 1) != 0 ? -value : value; };
  std::vector<operand_pair> pairs;
  for (int k = 0; k < count_per_operation; ++k) {
    // a * b near 2^-1022 (1 + d 2^-52): b made from the target, then nudged.
    const double a = std::ldexp(significand(), static_cast<int>(random() % 121) - 60);
    const double target = smallest_normal * (1.0 + static_cast<double>(static_cast<int>(random() % 17) - 8) * 0x1p-52);
    pairs.push_back({operation::multiply, signed_at_random(a), signed_at_random(nudged(target / a))});
    // a / b near 2^-1022, half of them by a power of two.
    const double b = (random() & 1) != 0 ? std::ldexp(1.0, static_cast<int>(random() % 60))
                                         : std::ldexp(significand(), static_cast<int>(random() % 60));
    pairs.push_back({operation::divide, signed_at_random(nudged(target * b)), signed_at_random(b)});
    // Sums and differences that land near zero or in the subnormals.
    const double near = std::ldexp(significand(), -1022 + static_cast<int>(random() % 4));
    const double other = (random() % 8) == 0 ? std::ldexp(significand(), -1040) : nudged(near * (1.0 - 0x1p-3));
    pairs.push_back({operation::add, signed_at_random(near), -other});
    pairs.push_back({operation::subtract, near, signed_at_random(other)});
  }
  return pairs;
}

// The processor's own results with flush-to-zero and denormals-are-zero on;
// the operands are read through volatile, so the compiler computes nothing.
std::vector<double> on_the_processor(const std::vector<operand_pair>& pairs) {
  std::vector<double> results(pairs.size());
  const unsigned saved = _mm_getcsr();
  _mm_setcsr((saved & ~0x6000u) | 0x8040u | 0x1F80u);  // nearest, FTZ, DAZ, exceptions masked
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    volatile double a = pairs[k].a;
    volatile double b = pairs[k].b;
    volatile double result = 0.0;
    switch (pairs[k].op) {
      case operation::add: result = a + b; break;
      case operation::subtract: result = a - b; break;
      case operation::multiply: result = a * b; break;
      case operation::divide: result = a / b; break;
    }
    results[k] = result;
  }
  _mm_setcsr(saved);
  return results;
}

TEST(SoftwareModes, TheBoundaryCasesAreWhatTheProcessorGives) {
  std::vector<operand_pair> pairs;
  for (const auto& c : boundary_cases) pairs.push_back({c.op, c.a, c.b});
  const std::vector<double> processor = on_the_processor(pairs);
  for (std::size_t k = 0; k < pairs.size(); ++k)
    EXPECT_EQ(bits(processor[k]), bits(boundary_cases[k].expected)) << boundary_cases[k].what;
}

TEST(SoftwareModes, MatchTheProcessorOnRandomOperandsNearTheBoundary) {
  const std::vector<operand_pair> pairs = random_pairs(20261213, 1 << 16);
  const std::vector<double> processor = on_the_processor(pairs);
  int at_the_boundary = 0;  // results of +-2^-1022 or flushed, so the test reaches the edge it is for
  int differences = 0;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const double software_result = in_software(pairs[k].op, pairs[k].a, pairs[k].b);
    if (std::fabs(processor[k]) <= smallest_normal) ++at_the_boundary;
    if (bits(software_result) != bits(processor[k]) && ++differences <= 5) {
      ADD_FAILURE() << "operation " << static_cast<int>(pairs[k].op) << " of " << std::hexfloat << pairs[k].a << " and "
                    << pairs[k].b << ": software " << software_result << ", processor " << processor[k];
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_GT(at_the_boundary, static_cast<int>(pairs.size() / 8));
}

TEST(SoftwareModes, ComparisonsMatchTheProcessor) {
  const double values[] = {0.0,
                           -0.0,
                           0x1p-1074,
                           -0x1p-1074,
                           0x0.fffffffffffffp-1022,
                           0x1p-1022,
                           -0x1p-1022,
                           1.0,
                           inf,
                           -inf,
                           std::numeric_limits<double>::quiet_NaN()};
  const unsigned saved = _mm_getcsr();
  for (const double a : values) {
    for (const double b : values) {
      volatile double va = a, vb = b;
      // Kept in volatile stores, so the compiler cannot move a comparison
      // out of the stretch where the modes are on.
      volatile bool equal = false, greater = false, less = false;
      _mm_setcsr(saved | 0x8040u);
      equal = va == vb;
      greater = va > vb;
      less = va < vb;
      _mm_setcsr(saved);
      EXPECT_EQ(software::equal(a, b), equal) << std::hexfloat << a << " == " << b;
      EXPECT_EQ(software::greater(a, b), greater) << std::hexfloat << a << " > " << b;
      EXPECT_EQ(software::less(a, b), less) << std::hexfloat << a << " < " << b;
    }
  }
}

#endif

}  // namespace
