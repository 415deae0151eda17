// The console as bytes: standard input, standard output and standard error.
#pragma once

#include <cstddef>
#include <string_view>

namespace ulpscope::platform {

class console_io {
 public:
  virtual ~console_io() = default;

  // Up to `size` bytes of standard input; 0 at end of input or when reading
  // fails. From a terminal a read never takes more than the current line.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  // Standard output: the whole of `bytes`, as one write.
  virtual bool write(std::string_view bytes) = 0;
  // Standard error: one diagnostic line.
  virtual void write_error(std::string_view bytes) = 0;
};

}  // namespace ulpscope::platform
