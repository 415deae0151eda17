// write_all against a scripted write: partial writes, interruptions, errors,
// and writes that take no byte, which must end the loop rather than repeat.
#include "platform/posix/posix_write.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

namespace ulpscope::platform {
namespace {

// One step of the script: take up to this many bytes, or fail with -step as
// errno when negative. After the script every write takes everything.
constexpr long everything = 1 << 20;
std::vector<long> script;
std::size_t calls = 0;
std::string taken;

ssize_t scripted_write(int, const void* bytes, std::size_t count) {
  const long step = calls < script.size() ? script[calls] : everything;
  ++calls;
  if (step < 0) {
    errno = static_cast<int>(-step);
    return -1;
  }
  const std::size_t take = std::min(count, static_cast<std::size_t>(step));
  taken.append(static_cast<const char*>(bytes), take);
  return static_cast<ssize_t>(take);
}

struct write_case {
  const char* name;
  std::vector<long> script;
  bool whole;               // write_all's answer
  std::size_t written;      // bytes that reached the descriptor
  std::size_t write_calls;  // writes made
};

TEST(WriteAll, StopsAtAnErrorAndAtAWriteOfNoByte) {
  const write_case cases[] = {
      {"takes everything at once", {}, true, 10, 1},
      {"partial writes add up", {3, 3, 3}, true, 10, 4},
      {"an interruption is written again", {-EINTR, 4}, true, 10, 3},
      {"an error", {-EIO}, false, 0, 1},
      {"a part, then a full disk", {4, -ENOSPC}, false, 4, 2},
      {"no byte taken", {0}, false, 0, 1},
      {"a part, then no byte taken", {6, 0}, false, 6, 2},
  };
  for (const write_case& c : cases) {
    SCOPED_TRACE(c.name);
    script = c.script;
    calls = 0;
    taken.clear();
    std::size_t written = 99;
    EXPECT_EQ(write_all(7, "0123456789", written, scripted_write), c.whole);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(taken, std::string("0123456789").substr(0, c.written));
    EXPECT_EQ(calls, c.write_calls);
  }
  // Nothing to write: no call at all.
  script.clear();
  calls = 0;
  std::size_t written = 99;
  EXPECT_TRUE(write_all(7, "", written, scripted_write));
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(calls, 0u);
}

}  // namespace
}  // namespace ulpscope::platform
