// Another Linux build of the tool (the i686, AArch64 or RISC-V build under its
// qemu user-mode emulator, or the software-modes build natively), run with its
// answers piped in against this (x86-64) build: the same bytes for every
// answer set of the shared table, for the failures that need a prepared
// folder, and for a long sweep across the bottom of the normals.
//
// The one fact to know: the emulator runs the foreign build's own
// instructions with its own control register, so a difference here is a
// difference of the two builds' code: sizes, the ABI, arithmetic the compiler
// left outside the modes (the x87 unit, a fused multiply-add), or modes made
// wrongly. qemu's flush-to-zero is not exact at the very edge of the normals
// for every operation; the tool's own operations never reach that edge, and
// the software path's treatment of it is tested natively (software_modes_test).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "run_tool.h"
#include "same_bytes.h"

namespace {

namespace fs = std::filesystem;

e2e::run_result run_foreign_build(e2e::run_options options) {
  const std::string emulator = ULPSCOPE_FOREIGN_EMULATOR;
  options.command = {ULPSCOPE_FOREIGN_BINARY};
  if (!emulator.empty()) options.command.insert(options.command.begin(), emulator);
  return e2e::run_tool(options);
}

const e2e::foreign_build foreign_build{ULPSCOPE_FOREIGN_NAME, run_foreign_build, e2e::with_folder_replaced};

// The ELF header's class (32- or 64-bit) and machine are the expected ones.
bool is_expected_program(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[20] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  const bool elf = header[0] == 0x7F && header[1] == 'E' && header[2] == 'L' && header[3] == 'F';
  const int machine = header[18] | header[19] << 8;
  return in && elf && header[4] == ULPSCOPE_FOREIGN_ELF_CLASS && machine == ULPSCOPE_FOREIGN_ELF_MACHINE;
}

class ForeignBuild : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(ULPSCOPE_FOREIGN_BINARY)) << "build the " ULPSCOPE_FOREIGN_NAME " preset first";
    ASSERT_TRUE(is_expected_program(ULPSCOPE_FOREIGN_BINARY))
        << ULPSCOPE_FOREIGN_BINARY << " is not a program of the " ULPSCOPE_FOREIGN_NAME " build";
  }
};

class SameBytes : public ForeignBuild, public testing::WithParamInterface<e2e::comparison_case> {};

TEST_P(SameBytes, AsTheX8664Build) {
  const auto own_run = e2e::expect_same_bytes(foreign_build, GetParam().answers);
  EXPECT_EQ(own_run.status, GetParam().own_status) << own_run.errors;
}

INSTANTIATE_TEST_SUITE_P(Answers, SameBytes, testing::ValuesIn(e2e::comparison_cases()),
                         [](const testing::TestParamInfo<e2e::comparison_case>& param_info) {
                           return param_info.param.name;
                         });

// Failures that the answers alone cannot cause, and the replacement of a file.
struct prepared_case {
  const char* name;
  std::string answers;
  void (*prepare)(const fs::path& folder);
  long file_size_limit;  // 0: none
  int own_status;
  friend std::ostream& operator<<(std::ostream& out, const prepared_case& c) { return out << c.name; }
};

std::vector<prepared_case> prepared_cases() {
  return {
      {"FolderOfThatNameIs9", "d\n1 1 1\nn\n", [](const fs::path& folder) { fs::create_directory(folder / "d.rez"); },
       0, 9},
      {"ReadOnlyFileIs47", "ro\n1 1 1\nn\n",
       [](const fs::path& folder) {
         e2e::write_file(folder / "ro.rez", "keep me\n");
         fs::permissions(folder / "ro.rez", fs::perms::owner_read);
       },
       0, 47},
      {"FullDiskIs38", "k\n1 60000 1\nn\n", nullptr, 100000, 38},
      {"ReplacesALongerFile", "r\n1 3 1\nn\n",
       [](const fs::path& folder) { e2e::write_file(folder / "r.rez", std::string(100000, 'o')); }, 0, 0},
  };
}

class Prepared : public ForeignBuild, public testing::WithParamInterface<prepared_case> {};

TEST_P(Prepared, SameBytesAsTheX8664Build) {
  e2e::run_options options{.input = GetParam().answers};
  if (GetParam().file_size_limit != 0) options.file_size_limit = GetParam().file_size_limit;
  const auto own_run = e2e::expect_same_bytes(foreign_build, options, GetParam().prepare);
  EXPECT_EQ(own_run.status, GetParam().own_status) << own_run.errors;
}

INSTANTIATE_TEST_SUITE_P(Folders, Prepared, testing::ValuesIn(prepared_cases()),
                         [](const testing::TestParamInfo<prepared_case>& param_info) { return param_info.param.name; });

// 600,001 x from -7.5e-303 to 7.5e-303 in steps of 2.5e-308, just above
// 2^-1022: x crosses zero by repeated addition, every ulp on the way is
// subnormal and made zero by the modes. About 121 MB of results a build.
TEST_F(ForeignBuild, SweepAcrossTheBottomOfTheNormals) {
  const auto own_run = e2e::expect_same_bytes(foreign_build, "n\n-7.5e-303 7.5e-303 2.5e-308\nn\n");
  EXPECT_EQ(own_run.status, 0) << own_run.errors;
}

}  // namespace
