// The results file (or the CSV file) as a destination of records, or the
// console or the null device where its name says so.
//
// The one fact to know: the class is final and its plain path is inline, so
// the sweep, which is given this type, writes each record by a direct call;
// the first record (the file is cut after it), the console, a read-only file
// and every failure take the path out of line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/results_file.h"
#include "records/record.h"

namespace ulpscope::streams {

class run_streams;

class results_sink final : public records::record_sink {
 public:
  // `file` is null for the console.
  results_sink(run_streams& owner, int unit, std::unique_ptr<platform::results_file> file, std::string shown_name);
  ~results_sink() override;
  results_sink(const results_sink&) = delete;
  results_sink& operator=(const results_sink&) = delete;

  bool to_console() const { return file_ == nullptr; }
  bool read_only() const { return file_ != nullptr && file_->read_only(); }
  const std::string& shown_name() const { return shown_name_; }
  std::uint64_t bytes_written() const { return bytes_written_; }

  void write_record(std::string_view bytes) override {
    if (!steady_) return write_out_of_line(bytes);
    if (!file_->write(bytes)) fail_to_write();
    bytes_written_ += bytes.size();
  }

 private:
  void write_out_of_line(std::string_view bytes);
  [[noreturn]] void fail_to_write();

  run_streams& owner_;
  int unit_;
  std::unique_ptr<platform::results_file> file_;
  std::string shown_name_;
  bool first_record_ = true;
  // A writable file whose first record is written: the plain path.
  bool steady_ = false;
  std::uint64_t bytes_written_ = 0;
};

}  // namespace ulpscope::streams
