// The CSV rows: the header, the range columns kept across rows, every column
// of a row in its order, the comparison words, and one write per line.
#include "report/csv_rows.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "recording_sink.h"
#include "run_modes.h"

namespace {

using namespace ulpscope::report;
using ulpscope::probe::ordering;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Under the run modes, as in a run: subnormals are still written as themselves.
using CsvRows = test_support::RunModes;

TEST_F(CsvRows, HeaderThenOneWritePerRowWithTheRangeColumns) {
  test_support::recording_sink sink;
  csv_rows csv(sink);
  csv.write_header();
  csv.begin_range(1, -1.0, 1.0, 0.1);
  csv.write_row({-1.0,
                 -0.5,
                 1,
                 0x1p-52,
                 {{{-0x1.ffffffffffffep-1, ordering::greater, 0x1p-52},
                   {-0x1.fffffffffffffp-1, ordering::greater, 0x1p-53},
                   {-1.0, ordering::equal, 0.0}}}});
  csv.begin_range(2, 5e-324, inf, -0.0);
  csv.write_row(
      {nan,
       nan,
       0,
       0x1p-53,
       {{{nan, ordering::unordered, nan}, {nan, ordering::unordered, nan}, {nan, ordering::unordered, nan}}}});
  csv.write_row({-0.0,
                 -0.0,
                 0,
                 0x1p-53,
                 {{{0x1p-53, ordering::greater, 0x1p-53},
                   {0x1p-54, ordering::greater, 0x1p-54},
                   {0x1p-55, ordering::less, -inf}}}});
  csv.write_row({-1e-310,
                 -1e-310,
                 0,
                 0x1p-53,
                 {{{0x1p-53, ordering::greater, 0x1p-53},
                   {0x1p-54, ordering::greater, 0x1p-54},
                   {0x1p-55, ordering::greater, 0x1p-55}}}});
  csv.write_row(
      {0x1p-1000,
       0.5,
       -999,
       0x1p-1052,
       {{{0x1p-1000, ordering::equal, 0.0}, {0x1p-1000, ordering::equal, 0.0}, {0x1p-1000, ordering::equal, 0.0}}}});
  const std::vector<std::string> expected{
      "range,xStart,xEnd,xStep,x,fraction,exponent,ulp,x1,x1_vs_x,x1_minus_x,x2,x2_vs_x,x2_minus_x,x3,x3_vs_x,"
      "x3_minus_x\n",
      "1,-1,1,0.1,-1,-0.5,1,2.220446049250313e-16,-0.9999999999999998,greater,2.220446049250313e-16,"
      "-0.9999999999999999,greater,1.1102230246251565e-16,-1,equal,0\n",
      "2,5e-324,inf,-0,nan,nan,0,1.1102230246251565e-16,nan,unordered,nan,nan,unordered,nan,nan,unordered,nan\n",
      "2,5e-324,inf,-0,-0,-0,0,1.1102230246251565e-16,1.1102230246251565e-16,greater,1.1102230246251565e-16,"
      "5.551115123125783e-17,greater,5.551115123125783e-17,2.7755575615628914e-17,less,-inf\n",
      "2,5e-324,inf,-0,-1e-310,-1e-310,0,1.1102230246251565e-16,1.1102230246251565e-16,greater,"
      "1.1102230246251565e-16,5.551115123125783e-17,greater,5.551115123125783e-17,2.7755575615628914e-17,greater,"
      "2.7755575615628914e-17\n",
      "2,5e-324,inf,-0,9.332636185032189e-302,0.5,-999,2.0722615e-317,9.332636185032189e-302,equal,0,"
      "9.332636185032189e-302,equal,0,9.332636185032189e-302,equal,0\n",
  };
  EXPECT_EQ(sink.records, expected);
}

// The widest row there is: every column at its longest text.
TEST_F(CsvRows, WidestRowFitsItsBuffer) {
  test_support::recording_sink sink;
  csv_rows csv(sink);
  const double widest = -0x1.1p-1022;  // "-2.3641409746639015e-308", 24 characters
  csv.begin_range(-2147483647 - 1, widest, widest, widest);
  const csv_probe probe{widest, ordering::unordered, widest};
  csv.write_row({widest, widest, -2147483647 - 1, widest, {probe, probe, probe}});
  ASSERT_EQ(sink.records.size(), 1u);
  const std::string field = "-2.3641409746639015e-308";
  const std::string probe_columns = "," + field + ",unordered," + field;
  EXPECT_EQ(sink.records[0], "-2147483648," + field + "," + field + "," + field + "," + field + "," + field +
                                 ",-2147483648," + field + probe_columns + probe_columns + probe_columns + "\n");
}

}  // namespace
