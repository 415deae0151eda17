// The files of a system, as the results file needs them: open by name, write,
// step back, cut. Each system implements this seam; what the tool does with
// it (the read-only fallback, taking back a partial record, the device
// names) is written once above it, in platform/results_file.h.
//
// Failures come back classified in the tool's own terms (`open_error`); which
// system error means which class is decided by each system and nowhere else.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace ulpscope::platform {

// Why an open was refused, in the classes the diagnostics distinguish.
enum class open_error {
  none,
  access_denied,  // permission, write-protected medium, a folder of that name
  not_found,      // a folder on the way does not exist
  no_device,      // a drive or device that is not there
  bad_name,       // not a valid name here (too long, ...)
  other,          // any other refusal
};

// After a refused open for writing: whether opening for reading may still
// work, and beside whom.
enum class reading_fallback {
  none,            // no: the refusal stands
  alone,           // yes, sharing the file with readers only
  beside_a_writer  // yes, and another program holds the file for writing
};

// An open file; the object owns the system's handle and closes it.
class open_file {
 public:
  virtual ~open_file() = default;

  // The whole of `bytes` at the current position; at a failure `written`
  // tells how many of them reached the file.
  virtual bool write(std::string_view bytes, std::size_t& written) = 0;
  // Moves the position `count` bytes back.
  virtual bool step_back(std::size_t count) = 0;
  // Cuts the file at the current position.
  virtual bool cut_here() = 0;
  // A disk file, which is cut after its first record (not a device or a pipe).
  virtual bool is_disk_file() const = 0;
};

struct open_attempt {
  std::unique_ptr<open_file> file;  // null when refused
  open_error error = open_error::none;
  reading_fallback fallback = reading_fallback::none;
};

class file_system {
 public:
  virtual ~file_system() = default;

  // A file that refuses writing whoever asks (no write permission at all, the
  // read-only attribute), even where the system would let this user write.
  virtual bool is_write_protected(const std::string& name) = 0;
  // Creates or keeps (never truncates) `name`, for reading and writing;
  // others may read it meanwhile.
  virtual open_attempt open_for_writing(const std::string& name) = 0;
  virtual open_attempt open_for_reading(const std::string& name, reading_fallback sharing) = 0;

  // Devices a results-file name may address beside CON and NUL (none on
  // POSIX systems), and their opening, for writing only.
  virtual std::span<const std::string_view> device_names() const = 0;
  virtual open_attempt open_device(std::string_view device) = 0;
  virtual open_attempt open_null_device() = 0;

  // `name` resolved against the current folder (unchanged if that is not possible).
  virtual std::string full_path(const std::string& name) = 0;
};

}  // namespace ulpscope::platform
