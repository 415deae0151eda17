// The policy of the results file over the file-system seam: the same on every
// system, so written here once.
#include "platform/results_file.h"

#include <cstddef>
#include <utility>

namespace ulpscope::platform {
namespace {

constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The part of a name before its last ".", which is what device names match.
std::string_view before_extension(std::string_view name) {
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

results_open opened(open_attempt attempt, bool read_only) {
  if (attempt.file == nullptr) return {nullptr, attempt.error};
  return {std::make_unique<results_file>(std::move(attempt.file), read_only), open_error::none};
}

}  // namespace

device device_named(std::string_view name) {
  const std::string_view base = before_extension(name);
  if (equal_ignoring_case(base, "con")) return device::console_output;
  if (equal_ignoring_case(base, "nul")) return device::null_device;
  return device::none;
}

bool results_file::take_back(std::size_t written) {
  if (written > 0 && file_->step_back(written)) file_->cut_here();
  return false;
}

results_open open_results_file(file_system& files, const std::string& name) {
  const std::string_view base = before_extension(name);
  for (const std::string_view device : files.device_names())
    if (equal_ignoring_case(base, device)) return opened(files.open_device(device), false);

  if (files.is_write_protected(name)) return opened(files.open_for_reading(name, reading_fallback::alone), true);
  open_attempt writing = files.open_for_writing(name);
  if (writing.file != nullptr) return opened(std::move(writing), false);
  if (writing.fallback != reading_fallback::none) {
    open_attempt reading = files.open_for_reading(name, writing.fallback);
    if (reading.file != nullptr) return opened(std::move(reading), true);
  }
  return {nullptr, writing.error};
}

results_open open_null_device(file_system& files) { return opened(files.open_null_device(), false); }

}  // namespace ulpscope::platform
