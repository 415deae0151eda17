// The one loop behind every write of the POSIX system (results file, console,
// standard error): a whole buffer to a descriptor. Private to the POSIX system.
//
// The one fact to know: a write that takes no byte ends the loop as a failure,
// as an error does; writing again would hang the run on a descriptor that
// never takes anything. Async-signal-safe: the signal handlers write through it.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace ulpscope::platform {

// The system's write, or a stand-in that tests script.
using write_call = ssize_t (*)(int fd, const void* bytes, std::size_t count);

// After a first write that took `count` (part of `bytes`, or none at an
// error or interruption): the rest, as write_all promises.
[[gnu::cold, gnu::noinline]] inline bool write_rest(int fd, std::string_view bytes, ssize_t count, std::size_t& written,
                                                    write_call system_write) {
  for (;;) {
    const bool interrupted = count < 0 && errno == EINTR;  // nothing written: again
    if (!interrupted) {
      if (count <= 0) return false;
      written += static_cast<std::size_t>(count);
      if (written >= bytes.size()) return true;
    }
    count = system_write(fd, bytes.data() + written, bytes.size() - written);
  }
}

// Writes all of `bytes` to `fd`, again after a partial write or an
// interruption (EINTR); false at an error or at a write of no byte.
// `written` tells how many bytes reached the descriptor. Nothing to write
// makes no call.
inline bool write_all(int fd, std::string_view bytes, std::size_t& written, write_call system_write = ::write) {
  written = 0;
  if (bytes.empty()) return true;
  // Nearly every write takes the whole buffer at once: that path is short.
  const ssize_t count = system_write(fd, bytes.data(), bytes.size());
  if (count == static_cast<ssize_t>(bytes.size())) [[likely]] {
    written = bytes.size();
    return true;
  }
  return write_rest(fd, bytes, count, written, system_write);
}

}  // namespace ulpscope::platform
