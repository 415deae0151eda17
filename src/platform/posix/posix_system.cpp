// The POSIX system: raw read and write on the standard descriptors, the
// terminal's parts, and the process's start; the files are posix_files.cpp's.
//
// Standard descriptors that are closed at start are reopened (on the terminal,
// else on /dev/null) so that the results file can never become descriptor 0, 1
// or 2 and have prompts written into it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_screen.h"
#include "platform/posix/posix_terminal.h"
#include "platform/posix/posix_write.h"

namespace ulpscope::platform {
namespace {

class posix_console final : public console_io {
 public:
  // The end of input (or EIO) at a terminal that has hung up is the window
  // closing, not an end-of-file; a control-D at a live terminal stays one.
  std::size_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = ::read(STDIN_FILENO, buffer, size);
      if (got > 0) {
        note_console_input({buffer, static_cast<std::size_t>(got)});
        return static_cast<std::size_t>(got);
      }
      if (got < 0 && errno == EINTR) continue;
      if (input_is_terminal() && terminal_hung_up(STDIN_FILENO)) end_by_hang_up();
      return 0;
    }
  }

  bool write(std::string_view bytes) override {
    erase_status_line();
    std::size_t written = 0;
    if (write_all(STDOUT_FILENO, bytes, written)) {
      note_console_output(bytes);
      return true;
    }
    if (output_is_terminal() && terminal_hung_up(STDOUT_FILENO)) end_by_hang_up();
    return false;
  }
  void write_error(std::string_view bytes) override { write_diagnostic(bytes); }
};

class posix_terminal_control final : public terminal_control {
 public:
  void wait_for_key() override { wait_for_key_on_terminal(); }
  bool can_show_status() override { return status_line_possible(); }
  void show_status(std::string_view text) override { show_status_line(text); }
  void hold_console_events() override { platform::hold_console_events(); }
};

// Reopens a closed standard descriptor so that it stays taken.
void keep_descriptor_taken(int fd, int flags) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  int opened_fd = ::open("/dev/tty", flags | O_NOCTTY);
  if (opened_fd < 0) opened_fd = ::open("/dev/null", flags);
  if (opened_fd >= 0 && opened_fd != fd) {
    ::dup2(opened_fd, fd);
    ::close(opened_fd);
  }
}

}  // namespace

system host_system() {
  static posix_console console;
  static posix_terminal_control terminal;
  return {console, posix_file_system(), terminal};
}

void prepare_process() {
  keep_descriptor_taken(STDIN_FILENO, O_RDONLY);
  keep_descriptor_taken(STDOUT_FILENO, O_WRONLY);
  keep_descriptor_taken(STDERR_FILENO, O_WRONLY);
  note_standard_descriptors();
  // A reader that has gone or a full file must end with the write diagnostic,
  // not with a silent death by signal.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  install_console_interrupts();
}

}  // namespace ulpscope::platform
