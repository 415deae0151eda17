// The shortest decimal text of a double that reads back to the same double,
// for files that programs read (the CSV rows of --csv).
//
//   write_shortest_text(0.1, out)           -> "0.1"
//   write_shortest_text(0x1p-53, out)       -> "1.1102230246251565e-16"
//   write_shortest_text(5e-324, out)        -> "5e-324"
//   write_shortest_text(1e300, out)         -> "1e+300"
//   write_shortest_text(0x1p53, out)        -> "9007199254740992"
//   write_shortest_text(1e16, out)          -> "1e+16"
//   write_shortest_text(0.0001, out)        -> "0.0001"
//   write_shortest_text(1e-5, out)          -> "1e-05"
//   write_shortest_text(-0.0, out)          -> "-0"
//   write_shortest_text(-inf, out)          -> "-inf"      (any NaN: "nan")
//
// The one fact to know: the digits are the fewest significant digits that
// read back to the value (the nearest such digits where several would), and
// the form follows from their decimal exponent X (value = d.ddd x 10^X):
// positional for -4 <= X <= 15, so integers below 10^16 show every digit,
// otherwise d.ddde+XX with at least two exponent digits. A NaN's sign and
// payload are not written: no reader could take them back.
#pragma once

#include <cstddef>

namespace ulpscope::number {

// The longest text: "-1.2345678901234567e-308".
inline constexpr std::size_t shortest_text_size = 24;

// Writes the text into `out` (at least shortest_text_size characters) and
// returns its length.
// Requires: a binary64::conversion_modes scope is open, so that a subnormal is
// written as what it is (the caller opens one for all the numbers of a line).
std::size_t write_shortest_text(double value, char* out);

}  // namespace ulpscope::number
