// The dialogue over an in-memory system: the ends of a run.
#include "dialogue/dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "memory_system.h"
#include "run_modes.h"

namespace {

namespace dialogue = ulpscope::dialogue;

using Runs = test_support::RunModes;

TEST_F(Runs, NormalEndWaitsForAKeyOnceAndImmediateStopDoesNot) {
  test_support::memory_system ended;
  ended.input = "t\n1 1 1\nn\n";
  EXPECT_EQ(dialogue::run(ended), 0);
  EXPECT_EQ(ended.key_waits, 1);

  test_support::memory_system stopped;
  stopped.input = "t\n1 0 1\n";
  EXPECT_EQ(dialogue::run(stopped), 0);
  EXPECT_EQ(stopped.key_waits, 0);
  EXPECT_EQ(stopped.output, "Input file name (NO extension):  Input xStart, xEnd (0=stop), xStep: ");
}

TEST_F(Runs, EveryRecordIsOneWriteOfWholeLinesOrAHeldProbe) {
  test_support::memory_system system;
  system.input = "t\n-1 1 1\nn\n";
  ASSERT_EQ(dialogue::run(system), 0);
  std::string joined;
  for (const auto& write : system.file_writes) joined += write;
  EXPECT_EQ(joined, system.files["t.rez"].content);
  for (const auto& write : system.file_writes) {
    const bool held_probe = write.size() == 49 && write[0] == 'x' && write[2] == ':';
    const bool whole_line = write.size() >= 2 && write.substr(write.size() - 2) == "\r\n";
    EXPECT_TRUE(held_probe || whole_line) << write;
  }
}

bool is_csv_write(const std::string& write) { return write.ends_with("\n") && !write.ends_with("\r\n"); }

// --csv adds the CSV file and changes nothing else: the same writes to the
// results file, the same console; the header after the preamble, and each
// row right after the last record of its x.
TEST_F(Runs, CsvAddsOneWritePerRowAfterTheRecordsOfItsX) {
  const std::string answers = "t\n-1 1 1\ny\n2 1 1\ny\n1 1 1\nn\n";
  test_support::memory_system plain;
  plain.input = answers;
  ASSERT_EQ(dialogue::run(plain), 0);
  test_support::memory_system with_csv;
  with_csv.input = answers;
  ASSERT_EQ(dialogue::run(with_csv, {.csv = true}), 0) << with_csv.errors;

  EXPECT_EQ(with_csv.output, plain.output);
  EXPECT_EQ(with_csv.files["t.rez"].content, plain.files["t.rez"].content);
  std::vector<std::string> results_writes;
  std::vector<std::string> csv_writes;
  for (std::size_t i = 0; i < with_csv.file_writes.size(); ++i) {
    const std::string& write = with_csv.file_writes[i];
    if (!is_csv_write(write)) {
      results_writes.push_back(write);
      continue;
    }
    csv_writes.push_back(write);
    ASSERT_GT(i, 0u);
    const std::string& before = with_csv.file_writes[i - 1];
    if (csv_writes.size() == 1) {
      EXPECT_EQ(before, " [x3 =x +ULP(x)/4.]\r\n");
    } else {
      // The x's last record: the comparison of x2, or of x3 when it has one.
      const bool x2_last = before.starts_with("x2 =x") || before.starts_with(" x2 <x");
      EXPECT_TRUE(x2_last || before.starts_with("x3 ")) << before;
    }
  }
  EXPECT_EQ(results_writes, plain.file_writes);
  std::string csv;
  for (const std::string& write : csv_writes) csv += write;
  EXPECT_EQ(csv, with_csv.files["t.csv"].content);
  // The second range sweeps nothing and still takes its number.
  const std::vector<std::string> row_starts{"range,", "1,-1,1,1,-1,", "1,-1,1,1,0,", "1,-1,1,1,1,", "3,1,1,1,1,"};
  ASSERT_EQ(csv_writes.size(), row_starts.size());
  for (std::size_t i = 0; i < row_starts.size(); ++i)
    EXPECT_TRUE(csv_writes[i].starts_with(row_starts[i])) << csv_writes[i];
}

// A run that stops at an end value of 0, or fails, keeps every whole row.
TEST_F(Runs, CsvKeepsItsRowsWhenTheRunStopsOrFails) {
  test_support::memory_system stopped;
  stopped.input = "t\n1 2 1\ny\n1 0 1\n";
  ASSERT_EQ(dialogue::run(stopped, {.csv = true}), 0);
  const std::string& csv = stopped.files["t.csv"].content;
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << csv;
  EXPECT_TRUE(
      csv.ends_with("\n1,1,2,1,2,0.5,2,4.440892098500626e-16,2.0000000000000004,greater,"
                    "4.440892098500626e-16,2,equal,0,2,equal,0\n"))
      << csv;

  // The disk fills at the row of the second and last x, whose records are
  // written: the results file keeps them, the CSV file its rows before.
  test_support::memory_system whole;
  whole.input = "t\n1 2 1\nn\n";
  ASSERT_EQ(dialogue::run(whole, {.csv = true}), 0);
  const std::string& whole_rez = whole.files["t.rez"].content;
  const std::string& whole_csv = whole.files["t.csv"].content;
  const std::string rez_before_end = whole_rez.substr(0, whole_rez.size() - (71 + 2));  // less the closing hyphens
  const std::string csv_before_row = whole_csv.substr(0, whole_csv.rfind('\n', whole_csv.size() - 2) + 1);

  test_support::memory_system full;
  full.input = whole.input;
  full.file_bytes_left = rez_before_end.size() + csv_before_row.size();
  EXPECT_EQ(dialogue::run(full, {.csv = true}), 38);
  EXPECT_EQ(full.errors, "ulpscope: severe (38): error during write, unit 2, file /mem/t.csv\r\n");
  EXPECT_EQ(full.files["t.rez"].content, rez_before_end);
  EXPECT_EQ(full.files["t.csv"].content, csv_before_row);
}

TEST_F(Runs, ARangeAnswerThatLeavesTheStepOutKeepsThePreviousStep) {
  test_support::memory_system system;
  system.input = "t\n1 2 1\ny\n5 6 /\nn\n";
  ASSERT_EQ(dialogue::run(system), 0);
  const std::string& file = system.files["t.rez"].content;
  EXPECT_NE(file.find("x:  5.000000000000000D+00"), std::string::npos);
  EXPECT_NE(file.find("x:  6.000000000000000D+00"), std::string::npos);
}

}  // namespace
