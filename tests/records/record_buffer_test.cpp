// The short copies and blank fills of the record builders: every size up to
// a few rounds of their 8-byte moves, each byte in place and none past the end.
#include "records/record_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace ulpscope::records::detail {
namespace {

constexpr std::size_t largest = 41;
const std::string source = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGH";

// `inside` from the second byte of a row of '#'.
std::string marked(const std::string& inside) {
  std::string row(largest + 8, '#');
  std::copy(inside.begin(), inside.end(), row.begin() + 1);
  return row;
}

TEST(RecordBytes, CopiesAndBlanksEverySizeExactly) {
  for (std::size_t size = 0; size <= largest; ++size) {
    std::string copied = marked("");
    copy_characters(copied.data() + 1, source.data(), size);
    EXPECT_EQ(copied, marked(source.substr(0, size))) << size;

    std::string blanked = marked("");
    fill_blank_columns(blanked.data() + 1, size);
    EXPECT_EQ(blanked, marked(std::string(size, ' '))) << size;
  }
}

}  // namespace
}  // namespace ulpscope::records::detail
