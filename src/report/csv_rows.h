// The CSV file of --csv, <name>.csv beside <name>.rez: a header line, then one
// row per x with every value the sweep computed for it, for programs to read.
//
//   range,xStart,xEnd,xStep,x,fraction,exponent,ulp,x1,x1_vs_x,x1_minus_x,x2,x2_vs_x,x2_minus_x,x3,x3_vs_x,x3_minus_x
//   1,1,1,1,1,0.5,1,2.220446049250313e-16,1.0000000000000002,greater,2.220446049250313e-16,1,equal,0,1,equal,0
//
// The one fact to know: every double is written in the shortest text that
// reads back to it (number/shortest_text.h), so a reader gets the doubles of
// the run bit for bit; lines end with LF alone, and each row is one write.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "number/shortest_text.h"
#include "probe/probe.h"
#include "records/record.h"

namespace ulpscope::report {

inline constexpr std::string_view csv_header =
    "range,xStart,xEnd,xStep,x,fraction,exponent,ulp,"
    "x1,x1_vs_x,x1_minus_x,x2,x2_vs_x,x2_minus_x,x3,x3_vs_x,x3_minus_x\n";

// One probe as the run compared it with x, and probe - x.
struct csv_probe {
  double value;
  probe::ordering vs_x;
  double minus_x;
};

// The values of one x, in the order of the columns.
struct csv_values {
  double x;
  double fraction;
  std::int32_t exponent;
  double ulp;
  std::array<csv_probe, 3> probes;  // x1, x2, x3
};

class csv_rows {
 public:
  explicit csv_rows(records::record_sink& file) : file_(file) {}

  void write_header() { file_.write_record(csv_header); }
  // The columns range, xStart, xEnd and xStep of the rows that follow,
  // rendered once. `number` counts the ranges of the run from 1.
  void begin_range(std::int32_t number, double x_start, double x_end, double x_step);
  void write_row(const csv_values& values);

 private:
  // range (11), 15 doubles, exponent (11), three comparison words (9), the
  // separators and the line end.
  static constexpr std::size_t row_size = 2 * 11 + 15 * number::shortest_text_size + 3 * 9 + 17;

  records::record_sink& file_;
  std::array<char, row_size> row_{};
  std::size_t range_length_ = 0;  // the range columns at the start of row_
  // The text of the last ulp written, made again only when the ulp changes.
  std::uint64_t ulp_bits_ = 0;
  std::array<char, number::shortest_text_size> ulp_text_{};
  std::size_t ulp_length_ = 0;
};

}  // namespace ulpscope::report
