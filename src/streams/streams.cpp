// Streams, the results file and the ends of the process.
//
// The results file is replaced, not truncated at open: its first record is
// written at the start and the file is cut right after it, so a run that ends
// before writing anything leaves an older file as it was.
#include "streams/streams.h"

#include <algorithm>
#include <array>
#include <utility>

#include "answers/free_form.h"
#include "platform/results_file.h"
#include "streams/results_name.h"

namespace ulpscope::streams {
namespace {

struct severe_message {
  severe number;
  std::string_view text;  // %d and %s stand for the stream's number and name
};

constexpr std::array severe_messages{
    severe_message{severe::permission_denied, "permission to access file denied, unit %d, file %s"},
    severe_message{severe::end_of_input, "end-of-file during read, unit %d, file %s"},
    severe_message{severe::file_not_found, "file not found, unit %d, file %s"},
    severe_message{severe::open_failure, "open failure, unit %d, file %s"},
    severe_message{severe::write_failure, "error during write, unit %d, file %s"},
    severe_message{severe::no_device, "no such device, unit %d, file %s"},
    severe_message{severe::bad_file_name, "file name specification error, unit %d, file %s"},
    severe_message{severe::read_only_file, "write to READONLY file, unit %d, file %s"},
    severe_message{severe::syntax_error, "list-directed I/O syntax error, unit %d, file %s"},
    severe_message{severe::conversion_error, "input conversion error, unit %d, file %s"},
};

constexpr std::size_t full_path_limit = 256;

std::string_view message_text(severe number) {
  const auto* found = std::find_if(severe_messages.begin(), severe_messages.end(),
                                   [number](const severe_message& m) { return m.number == number; });
  return found->text;
}

severe severe_for(platform::open_error error) {
  switch (error) {
    case platform::open_error::access_denied: return severe::permission_denied;
    case platform::open_error::not_found: return severe::file_not_found;
    case platform::open_error::no_device: return severe::no_device;
    case platform::open_error::bad_name: return severe::bad_file_name;
    default: return severe::open_failure;
  }
}

}  // namespace

std::string severe_diagnostic(severe number, int unit, std::string_view file) {
  std::string line = "ulpscope: severe (" + std::to_string(static_cast<int>(number)) + "): ";
  const std::string_view text = message_text(number);
  const auto unit_at = text.find("%d");
  const auto file_at = text.find("%s");
  line.append(text.substr(0, unit_at));
  line.append(std::to_string(unit));
  line.append(text.substr(unit_at + 2, file_at - unit_at - 2));
  line.append(file);
  line.append(text.substr(file_at + 2));
  line.append(records::record_terminator);
  return line;
}

// Console output: standard output, one write per record.
class run_streams::console_sink final : public records::record_sink {
 public:
  explicit console_sink(run_streams& owner) : owner_(owner) {}
  void write_record(std::string_view bytes) override {
    if (!owner_.system_.console.write(bytes))
      owner_.fail(severe::write_failure, console_output_unit, console_output_name);
  }

 private:
  run_streams& owner_;
};

results_sink::results_sink(run_streams& owner, int unit, std::unique_ptr<platform::results_file> file,
                           std::string shown_name)
    : owner_(owner), unit_(unit), file_(std::move(file)), shown_name_(std::move(shown_name)) {}

results_sink::~results_sink() = default;

void results_sink::write_out_of_line(std::string_view bytes) {
  if (read_only()) owner_.fail(severe::read_only_file, unit_, shown_name_);
  const bool written = to_console() ? owner_.system_.console.write(bytes) : file_->write(bytes);
  if (!written) fail_to_write();
  bytes_written_ += bytes.size();
  const bool first = std::exchange(first_record_, false);
  if (first && !to_console() && file_->is_disk_file() && !file_->cut_here()) fail_to_write();
  steady_ = !to_console();
}

void results_sink::fail_to_write() { owner_.fail(severe::write_failure, unit_, shown_name_); }

// Console input bytes, taken from the platform.
class run_streams::console_bytes final : public answers::byte_source {
 public:
  explicit console_bytes(platform::console_io& console) : console_(console) {}
  std::size_t read(char* buffer, std::size_t size) override { return console_.read(buffer, size); }

 private:
  platform::console_io& console_;
};

run_streams::run_streams(platform::system system)
    : system_(system),
      console_(std::make_unique<console_sink>(*this)),
      input_bytes_(std::make_unique<console_bytes>(system.console)),
      input_(std::make_unique<answers::line_reader>(*input_bytes_)) {}

run_streams::~run_streams() = default;

records::record_sink& run_streams::console() { return *console_; }
results_sink& run_streams::results() { return *results_; }
records::record_sink& run_streams::csv() { return *csv_; }

void run_streams::open_results_file(std::string_view field) { results_ = open_named_file(field, results_file_unit); }

void run_streams::open_csv_file(std::string_view field) {
  csv_ = open_named_file(field, csv_file_unit);
  if (csv_->read_only()) fail(severe::read_only_file, csv_file_unit, csv_->shown_name());
}

std::unique_ptr<results_sink> run_streams::open_named_file(std::string_view field, int unit) {
  // Step 1: the name, and the names the tool refuses before touching any file:
  // one the 256-character cut would change, or one with a NUL byte (the
  // system would stop the name there and replace some other file).
  const std::string name(results_file_name(field));
  std::string shown = system_.files.full_path(name);
  if (shown.size() > full_path_limit) shown = name;
  if (cut_changes_name(field) || name.find('\0') != std::string::npos) fail(severe::bad_file_name, unit, shown);

  // Step 2: the device names.
  const platform::device addressed = platform::device_named(name);
  if (addressed == platform::device::console_output) return std::make_unique<results_sink>(*this, unit, nullptr, name);

  // Step 3: the file itself, or the null device.
  platform::results_open opened = addressed == platform::device::null_device
                                      ? platform::open_null_device(system_.files)
                                      : platform::open_results_file(system_.files, name);
  if (opened.file == nullptr) fail(severe_for(opened.error), unit, shown);
  return std::make_unique<results_sink>(*this, unit, std::move(opened.file), shown);
}

void run_streams::read_text(std::span<char> out) {
  if (answers::read_console_text(*input_, out) != answers::read_status::ok)
    fail(severe::end_of_input, console_input_unit, console_input_name);
}

void run_streams::read_doubles(std::span<double> values) {
  switch (answers::read_console_doubles(*input_, values)) {
    case answers::read_status::ok: return;
    case answers::read_status::end_of_input: fail(severe::end_of_input, console_input_unit, console_input_name);
    case answers::read_status::syntax_error: fail(severe::syntax_error, console_input_unit, console_input_name);
    case answers::read_status::conversion_error: fail(severe::conversion_error, console_input_unit, console_input_name);
  }
}

bool run_streams::can_show_status() {
  return results_ != nullptr && !results_->to_console() && system_.terminal.can_show_status();
}

std::uint64_t run_streams::results_bytes() const { return results_ != nullptr ? results_->bytes_written() : 0; }

void run_streams::immediate_stop() {
  system_.terminal.hold_console_events();
  throw process_end{0};
}

void run_streams::fail(severe number, int unit, std::string_view file) {
  system_.terminal.hold_console_events();
  system_.console.write_error(severe_diagnostic(number, unit, file));
  throw process_end{static_cast<int>(number)};
}

}  // namespace ulpscope::streams
