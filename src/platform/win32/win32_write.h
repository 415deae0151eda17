// The one loop behind every write of the Win32 system (results file, console):
// a whole buffer to a handle. Private to the Win32 system.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace ulpscope::platform {

// The most one ReadFile or WriteFile call is asked to move.
inline constexpr std::size_t max_transfer = 1u << 30;

// Writes all of `bytes`; `written` tells how many reached the handle.
inline bool write_all(HANDLE target, std::string_view bytes, std::size_t& written) {
  written = 0;
  while (written < bytes.size()) {
    const auto chunk = static_cast<DWORD>(std::min(bytes.size() - written, max_transfer));
    DWORD count = 0;
    if (!WriteFile(target, bytes.data() + written, chunk, &count, nullptr) || count == 0) return false;
    written += count;
  }
  return true;
}

inline bool write_all(HANDLE target, std::string_view bytes) {
  std::size_t written = 0;
  return write_all(target, bytes, written);
}

}  // namespace ulpscope::platform
