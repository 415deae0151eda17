// The results file as the tool opens and writes it, the same on every system
// and written once over the file-system seam (platform/file_system.h): the
// device names, the read-only fallback, and a partial record taken back.
//
//   device_named("nul.rez")                   -> null_device
//   open_results_file(files, "t.rez")         -> t.rez, created or kept
//   open_results_file(files, <read-only file>) -> opened, read_only(): the first write fails
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace ulpscope::platform {

// What a results-file name addresses before any file is opened: CON and NUL,
// in any case and with any extension, on every system.
enum class device { none, console_output, null_device };
device device_named(std::string_view name);

class results_file {
 public:
  results_file(std::unique_ptr<open_file> file, bool read_only) : file_(std::move(file)), read_only_(read_only) {}

  // Opened for reading only: the first write must fail.
  bool read_only() const { return read_only_; }
  // A disk file, which is cut after its first record.
  bool is_disk_file() const { return file_->is_disk_file(); }

  // The whole of `bytes`. A full disk can take part of a record: that part
  // is taken back, so the file ends with the last whole record.
  bool write(std::string_view bytes) {
    std::size_t written = 0;
    return file_->write(bytes, written) || take_back(written);
  }
  // Cuts the file at its current position.
  bool cut_here() { return file_->cut_here(); }

 private:
  // After a failed write of `written` bytes: takes them back; always false.
  bool take_back(std::size_t written);

  std::unique_ptr<open_file> file_;
  bool read_only_;
};

struct results_open {
  std::unique_ptr<results_file> file;  // null when refused
  open_error error = open_error::none;
};

// Creates or keeps (never truncates) `name`, for reading and writing, others
// may read; a name that addresses one of the system's devices opens that
// device. A file that refuses writing but not reading is opened for reading,
// so that the refusal comes at the first write, as the write to a read-only
// file.
results_open open_results_file(file_system& files, const std::string& name);
results_open open_null_device(file_system& files);

}  // namespace ulpscope::platform
