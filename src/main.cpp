// ulpscope: the spacing of binary64 numbers, value by value, into <name>.rez.
#include <span>

#include "binary64/fp_env.h"
#include "dialogue/command_line.h"
#include "dialogue/dialogue.h"
#include "platform/platform.h"

int main(int argc, char* argv[]) {
  // The modes come first: every double operation of the run depends on them.
  ulpscope::binary64::set_run_modes();
  const ulpscope::platform::system system = ulpscope::platform::host_system();
  const std::span<const char* const> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  ulpscope::dialogue::run_options options;
  if (const auto answered = ulpscope::dialogue::answer_command_line(system.console, arguments, options))
    return *answered;
  ulpscope::platform::prepare_process();
  return ulpscope::dialogue::run(system, options);
}
