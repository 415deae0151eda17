// What only a terminal (or a console window) has: the key wait at the end of
// a run, the status line of a long sweep, and the console events (control-C,
// a hang-up, a closed window) that end a run on their own.
//
// Systems without these (pipes, tests) keep the defaults.
#pragma once

#include <string_view>

namespace ulpscope::platform {

class terminal_control {
 public:
  virtual ~terminal_control() = default;

  // Returns once a key press is pending on the console keyboard, without
  // taking it; at once where there is no console keyboard.
  virtual void wait_for_key() {}

  // The status line: one line on standard error, redrawn in place, shown only
  // where standard error is a terminal whose foreground the process holds.
  // Every other write to the console or to standard error erases it first, so
  // the screen afterwards is the one without it.
  virtual bool can_show_status() { return false; }
  virtual void show_status(std::string_view /*text*/) {}

  // The run has begun to end on a path of its own (a severe diagnostic, the
  // immediate stop, the normal end): from now on no console event may add a
  // diagnostic or change the exit status.
  virtual void hold_console_events() {}
};

}  // namespace ulpscope::platform
