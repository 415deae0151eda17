// The Win32 system: the standard handles read and written as raw bytes, the
// console's parts, and the process's start; the files are win32_files.cpp's.
#include <windows.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/platform.h"
#include "platform/win32/win32_console.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_write.h"

namespace ulpscope::platform {
namespace {

class win32_console_io final : public console_io {
 public:
  std::size_t read(char* buffer, std::size_t size) override {
    const auto wanted = static_cast<DWORD>(std::min(size, max_transfer));
    for (;;) {
      DWORD got = 0;
      if (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, wanted, &got, nullptr)) {
        note_console_input({buffer, got});
        return got;
      }
      // A console read that control-C broke off: the event's own thread is
      // ending the process; reading on waits for that, as on an interrupted read.
      if (GetLastError() != ERROR_OPERATION_ABORTED) return 0;
    }
  }

  bool write(std::string_view bytes) override {
    if (!write_all(GetStdHandle(STD_OUTPUT_HANDLE), bytes)) return false;
    note_console_output(bytes);
    return true;
  }
  void write_error(std::string_view bytes) override { write_diagnostic(bytes); }
};

// No status line on Windows.
class win32_terminal_control final : public terminal_control {
 public:
  void wait_for_key() override { wait_for_key_on_console(); }
  void hold_console_events() override { platform::hold_console_events(); }
};

HANDLE create(const char* name, DWORD access, DWORD sharing, DWORD disposition) {
  return CreateFileA(name, access, sharing, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

struct standard_stream {
  DWORD id;
  const char* console_device;
};

constexpr std::array standard_streams{
    standard_stream{STD_INPUT_HANDLE, "CONIN$"},
    standard_stream{STD_OUTPUT_HANDLE, "CONOUT$"},
    standard_stream{STD_ERROR_HANDLE, "CONOUT$"},
};

bool usable(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  SetLastError(NO_ERROR);
  return GetFileType(handle) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
}

// A standard handle the process did not get is taken by the console device,
// else by NUL, so that every later use of it has somewhere to go.
void keep_stream_connected(const standard_stream& stream) {
  if (usable(GetStdHandle(stream.id))) return;
  const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE handle = create(stream.console_device, GENERIC_READ | GENERIC_WRITE, sharing, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) handle = create("NUL", GENERIC_READ | GENERIC_WRITE, sharing, OPEN_EXISTING);
  if (handle != INVALID_HANDLE_VALUE) SetStdHandle(stream.id, handle);
}

}  // namespace

system host_system() {
  static win32_console_io console;
  static win32_terminal_control terminal;
  return {console, win32_file_system(), terminal};
}

void prepare_process() {
  for (const standard_stream& stream : standard_streams) keep_stream_connected(stream);
  // A drive without its medium must fail the open (42), not ask the user in a
  // window that a console run may never see.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  install_console_event_handler();
}

}  // namespace ulpscope::platform
