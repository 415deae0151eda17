// An in-memory system for unit tests and fuzzers: console input from a
// string, files in a map, and faults on demand (a refused open, a full disk
// that takes part of a write, a console that can no longer be written, a
// limit on all output together). It stands for all three seams of the
// platform, so a test passes it wherever a platform::system is asked for.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace test_support {

using namespace ulpscope;

struct memory_file {
  std::string content;
  bool read_only = false;
  std::size_t position = 0;
};

class memory_system final : public platform::console_io,
                            public platform::file_system,
                            public platform::terminal_control {
 public:
  // Inputs and faults.
  std::string input;
  std::size_t input_chunk = 4096;  // the most one read gives
  std::map<std::string, platform::open_error> refusals;
  std::set<std::string> readable_refusals;  // refused names that may still be opened for reading
  std::vector<std::string_view> devices;    // device names beside CON and NUL; they take writes as NUL does
  std::size_t file_bytes_left = static_cast<std::size_t>(-1);  // then writes stop, after a part that fits
  bool console_fails = false;
  // Bytes the console, the files and the null device may take together; then
  // every write of them fails. Bounds a run of any length (a fuzzer's sweep
  // to the null device or the console could otherwise take hours).
  std::size_t write_bytes_left = static_cast<std::size_t>(-1);

  // What the run did.
  std::map<std::string, memory_file> files;
  std::string output;
  std::string errors;
  std::vector<std::string> file_writes;  // one entry per write call
  std::vector<std::string> opened_devices;
  int key_waits = 0;

  operator platform::system() { return {*this, *this, *this}; }

  // The console.
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min({size, input_chunk, input.size() - input_at_});
    std::memcpy(buffer, input.data() + input_at_, count);
    input_at_ += count;
    return count;
  }
  bool write(std::string_view bytes) override {
    if (console_fails || !take_write_bytes(bytes.size())) return false;
    output.append(bytes);
    return true;
  }
  void write_error(std::string_view bytes) override { errors.append(bytes); }

  // The files.
  bool is_write_protected(const std::string& name) override {
    const auto file = files.find(name);
    return !refusals.contains(name) && file != files.end() && file->second.read_only;
  }
  platform::open_attempt open_for_writing(const std::string& name) override {
    if (const auto refusal = refusals.find(name); refusal != refusals.end())
      return {nullptr, refusal->second,
              readable_refusals.contains(name) ? platform::reading_fallback::alone : platform::reading_fallback::none};
    files[name].position = 0;
    return {std::make_unique<memory_open_file>(*this, name)};
  }
  platform::open_attempt open_for_reading(const std::string& name, platform::reading_fallback) override {
    if (refusals.contains(name) && !readable_refusals.contains(name)) return {nullptr, refusals.at(name)};
    files[name].position = 0;
    return {std::make_unique<memory_open_file>(*this, name)};
  }
  std::span<const std::string_view> device_names() const override { return devices; }
  platform::open_attempt open_device(std::string_view device) override {
    opened_devices.emplace_back(device);
    return {std::make_unique<memory_open_file>(*this, std::string{})};
  }
  platform::open_attempt open_null_device() override {
    return {std::make_unique<memory_open_file>(*this, std::string{})};
  }
  std::string full_path(const std::string& name) override { return "/mem/" + name; }

  // The terminal.
  void wait_for_key() override { ++key_waits; }

 private:
  // A file of the map, or the null device (no name).
  class memory_open_file final : public platform::open_file {
   public:
    memory_open_file(memory_system& system, std::string name) : system_(system), name_(std::move(name)) {}
    bool write(std::string_view bytes, std::size_t& written) override {
      written = 0;
      system_.file_writes.emplace_back(bytes);
      if (!system_.take_write_bytes(bytes.size())) return false;
      if (name_.empty()) {
        written = bytes.size();
        return true;
      }
      const std::size_t fits = std::min(bytes.size(), system_.file_bytes_left);
      system_.file_bytes_left -= fits;
      memory_file& target = system_.files[name_];
      target.content.replace(target.position, std::min(fits, target.content.size() - target.position),
                             bytes.substr(0, fits));
      target.position += fits;
      written = fits;
      return fits == bytes.size();
    }
    bool step_back(std::size_t count) override {
      system_.files[name_].position -= count;
      return true;
    }
    bool cut_here() override {
      memory_file& target = system_.files[name_];
      target.content.resize(target.position);
      return true;
    }
    bool is_disk_file() const override { return !name_.empty(); }

   private:
    memory_system& system_;
    std::string name_;
  };

  bool take_write_bytes(std::size_t count) {
    if (count > write_bytes_left) return false;
    write_bytes_left -= count;
    return true;
  }

  std::size_t input_at_ = 0;
};

}  // namespace test_support
