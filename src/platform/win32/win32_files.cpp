// The Win32 file system: the results file through CreateFileA, and the
// mapping of Win32 error codes to the tool's classes.
#include "platform/win32/win32_files.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win32/win32_write.h"

namespace ulpscope::platform {
namespace {

struct error_class {
  DWORD error;
  open_error meaning;
};

// Every Win32 refusal the diagnostics tell apart; any other is open_error::other
// (a sharing violation that not even reading gets past, too many open files).
constexpr std::array error_classes{
    error_class{ERROR_ACCESS_DENIED, open_error::access_denied},
    error_class{ERROR_WRITE_PROTECT, open_error::access_denied},
    error_class{ERROR_NETWORK_ACCESS_DENIED, open_error::access_denied},
    error_class{ERROR_FILE_NOT_FOUND, open_error::not_found},
    error_class{ERROR_PATH_NOT_FOUND, open_error::not_found},
    error_class{ERROR_DIRECTORY, open_error::not_found},
    error_class{ERROR_INVALID_DRIVE, open_error::no_device},
    error_class{ERROR_NOT_READY, open_error::no_device},
    error_class{ERROR_BAD_UNIT, open_error::no_device},
    error_class{ERROR_DEV_NOT_EXIST, open_error::no_device},
    error_class{ERROR_BAD_NETPATH, open_error::no_device},
    error_class{ERROR_BAD_NET_NAME, open_error::no_device},
    error_class{ERROR_INVALID_NAME, open_error::bad_name},
    error_class{ERROR_BAD_PATHNAME, open_error::bad_name},
    error_class{ERROR_FILENAME_EXCED_RANGE, open_error::bad_name},
};

open_error classify(DWORD error) {
  const auto* found = std::find_if(error_classes.begin(), error_classes.end(),
                                   [error](const error_class& known) { return known.error == error; });
  return found == error_classes.end() ? open_error::other : found->meaning;
}

// The longest name of one folder or file that Windows file systems take.
constexpr std::size_t longest_component = 255;

bool has_overlong_component(std::string_view name) {
  while (!name.empty()) {
    const auto separator = name.find_first_of("\\/");
    if (name.substr(0, separator).size() > longest_component) return true;
    name = separator == std::string_view::npos ? std::string_view{} : name.substr(separator + 1);
  }
  return false;
}

// "X:" at the start names a drive, which may not be there.
bool names_missing_drive(const std::string& name) {
  const bool drive_letter =
      name.size() >= 2 && name[1] == ':' && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  return drive_letter && GetDriveTypeA((name.substr(0, 2) + "\\").c_str()) == DRIVE_NO_ROOT_DIR;
}

// The system says "not found" also for a drive that is not there and, on some
// file systems, for a name too long to be one; the diagnostics tell those apart.
open_error classify_refusal(const std::string& name, DWORD error) {
  const open_error meaning = classify(error);
  if (meaning != open_error::not_found) return meaning;
  if (names_missing_drive(name)) return open_error::no_device;
  if (has_overlong_component(name)) return open_error::bad_name;
  return meaning;
}

// A refusal after which the file may still be opened for reading.
bool may_open_for_reading(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT || error == ERROR_SHARING_VIOLATION;
}

HANDLE create(const std::string& name, DWORD access, DWORD sharing, DWORD disposition) {
  return CreateFileA(name.c_str(), access, sharing, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

class win32_file final : public open_file {
 public:
  explicit win32_file(HANDLE handle) : handle_(handle), disk_file_(GetFileType(handle) == FILE_TYPE_DISK) {}
  ~win32_file() override { CloseHandle(handle_); }
  win32_file(const win32_file&) = delete;
  win32_file& operator=(const win32_file&) = delete;

  bool write(std::string_view bytes, std::size_t& written) override { return write_all(handle_, bytes, written); }
  bool step_back(std::size_t count) override {
    LARGE_INTEGER back{};
    back.QuadPart = -static_cast<LONGLONG>(count);
    return SetFilePointerEx(handle_, back, nullptr, FILE_CURRENT) != 0;
  }
  bool cut_here() override { return SetEndOfFile(handle_) != 0; }
  bool is_disk_file() const override { return disk_file_; }

 private:
  HANDLE handle_;
  bool disk_file_;
};

open_attempt opened(HANDLE handle) { return {std::make_unique<win32_file>(handle)}; }

// The devices a results-file name may address beside CON and NUL.
constexpr std::array<std::string_view, 6> opened_devices{"PRN", "AUX", "COM1", "COM2", "COM3", "COM4"};

class win32_files final : public file_system {
 public:
  // A file with the read-only attribute refuses writing on Windows whoever asks;
  // a file system that grants the superuser writing anyway (as wine's host does)
  // must still see the attribute obeyed.
  bool is_write_protected(const std::string& name) override {
    const DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }

  open_attempt open_for_writing(const std::string& name) override {
    const HANDLE handle = create(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
    if (handle != INVALID_HANDLE_VALUE) return opened(handle);
    const DWORD refusal = GetLastError();
    reading_fallback fallback = reading_fallback::none;
    if (may_open_for_reading(refusal))
      fallback = refusal == ERROR_SHARING_VIOLATION ? reading_fallback::beside_a_writer : reading_fallback::alone;
    return {nullptr, classify_refusal(name, refusal), fallback};
  }

  // Where another program holds the file for writing, reading must let it go on writing.
  open_attempt open_for_reading(const std::string& name, reading_fallback sharing) override {
    const DWORD others =
        sharing == reading_fallback::beside_a_writer ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
    const HANDLE handle = create(name, GENERIC_READ, others, OPEN_EXISTING);
    if (handle != INVALID_HANDLE_VALUE) return opened(handle);
    return {nullptr, classify_refusal(name, GetLastError())};
  }

  std::span<const std::string_view> device_names() const override { return opened_devices; }

  // Opened for writing only: the tool never reads a device. A device that is
  // not there is "no such device", not "file not found".
  open_attempt open_device(std::string_view device) override {
    const HANDLE handle =
        create("\\\\.\\" + std::string(device), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    if (handle != INVALID_HANDLE_VALUE) return opened(handle);
    const open_error meaning = classify(GetLastError());
    return {nullptr, meaning == open_error::not_found ? open_error::no_device : meaning};
  }

  open_attempt open_null_device() override {
    const HANDLE handle = create("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) return {nullptr, classify(GetLastError())};
    return opened(handle);
  }

  std::string full_path(const std::string& name) override {
    std::string path(MAX_PATH, '\0');
    for (;;) {
      const DWORD length = GetFullPathNameA(name.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
      if (length == 0) return name;
      if (length < path.size()) {
        path.resize(length);
        return path;
      }
      path.resize(length);  // too small: `length` counts the terminating NUL as well
    }
  }
};

}  // namespace

file_system& win32_file_system() {
  static win32_files files;
  return files;
}

}  // namespace ulpscope::platform
