// A double the compiler cannot see: read back through a volatile, so that a
// test's conversion or arithmetic runs in the program, under the modes of the
// test, and is never folded at compile time.
#pragma once

namespace test_support {

inline double from_source(double value) {
  volatile double source = value;
  return source;
}

}  // namespace test_support
