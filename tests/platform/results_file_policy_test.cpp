// The results-file policy over the file-system seam, which every system
// shares: device names, the read-only fallback, a partial record taken back.
#include "platform/results_file.h"

#include <gtest/gtest.h>

#include <string>

#include "memory_system.h"

namespace {

using test_support::memory_system;
using ulpscope::platform::device;
using ulpscope::platform::device_named;
using ulpscope::platform::open_error;
using ulpscope::platform::open_results_file;

TEST(ResultsFile, ConAndNulInAnyCaseWithAnyExtension) {
  struct name_case {
    const char* name;
    device addressed;
  };
  constexpr name_case cases[] = {
      {"con", device::console_output}, {"CoN.rez", device::console_output}, {"nul.rez", device::null_device},
      {"NUL", device::null_device},    {"nul.", device::null_device},       {"con.x.rez", device::none},
      {"console.rez", device::none},   {"a/nul.rez", device::none},         {".rez", device::none},
  };
  for (const auto& c : cases) EXPECT_EQ(device_named(c.name), c.addressed) << c.name;
}

TEST(ResultsFile, SystemDevicesAreMatchedBeforeTheExtensionIgnoringCase) {
  memory_system system;
  system.devices = {"PRN", "COM1"};
  for (const std::string name : {"prn.rez", "Com1", "PRN"}) {
    const auto opened = open_results_file(system, name);
    ASSERT_NE(opened.file, nullptr) << name;
    EXPECT_FALSE(opened.file->is_disk_file());
  }
  EXPECT_EQ(system.opened_devices, (std::vector<std::string>{"PRN", "COM1", "PRN"}));
  EXPECT_TRUE(system.files.empty());
  ASSERT_NE(open_results_file(system, "prnt.rez").file, nullptr);
  EXPECT_EQ(system.files.count("prnt.rez"), 1u);
}

TEST(ResultsFile, ReadOnlyFallback) {
  memory_system system;
  system.files["protected.rez"] = {"kept", true, 0};
  system.refusals["readable.rez"] = open_error::access_denied;
  system.readable_refusals.insert("readable.rez");
  system.refusals["refused.rez"] = open_error::access_denied;

  for (const std::string name : {"protected.rez", "readable.rez"}) {
    const auto opened = open_results_file(system, name);
    ASSERT_NE(opened.file, nullptr) << name;
    EXPECT_TRUE(opened.file->read_only()) << name;
  }
  const auto refused = open_results_file(system, "refused.rez");
  EXPECT_EQ(refused.file, nullptr);
  EXPECT_EQ(refused.error, open_error::access_denied);

  const auto writable = open_results_file(system, "new.rez");
  ASSERT_NE(writable.file, nullptr);
  EXPECT_FALSE(writable.file->read_only());
  EXPECT_TRUE(writable.file->is_disk_file());
}

// A full disk that takes part of a record: the part is taken back, whatever
// the file held there before.
TEST(ResultsFile, PartOfARecordIsTakenBack) {
  memory_system system;
  system.files["f.rez"].content = "old content that is longer";
  system.file_bytes_left = 9;
  const auto opened = open_results_file(system, "f.rez");
  ASSERT_NE(opened.file, nullptr);
  EXPECT_TRUE(opened.file->write("one\r\n"));
  EXPECT_FALSE(opened.file->write("three\r\n"));
  EXPECT_EQ(system.files["f.rez"].content, "one\r\n");
  EXPECT_EQ(system.file_writes, (std::vector<std::string>{"one\r\n", "three\r\n"}));
}

}  // namespace
