// The operating-system layer: every call into the system goes through one of
// three small seams, so the rest of the tool never sees a descriptor, a
// handle, errno or a terminal, and tests can put an in-memory system in their
// place:
//
//   console_io        standard input, output and error (platform/console.h)
//   file_system       the results file's opens and writes (platform/file_system.h)
//   terminal_control  key wait, status line, console events (platform/terminal.h)
#pragma once

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/terminal.h"

namespace ulpscope::platform {

// The system a run uses: the three seams, each in its own object.
struct system {
  console_io& console;
  file_system& files;
  terminal_control& terminal;
};

// The system the process runs on. Call `prepare_process` before the run
// (after the floating-point modes): it makes standard streams safe to use and
// installs the console-interrupt handling.
system host_system();
void prepare_process();

}  // namespace ulpscope::platform
