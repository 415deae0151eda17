// The status line in a real terminal emulator: tmux, its screen read back
// with capture-pane, so that what a person sees does not rest on the
// harness's own rendering. Skipped, with a message, where tmux is missing.
//
// The one fact to know: a run with the status line is compared with the same
// run whose standard error goes to a file, shown once the tool has ended, as
// the terminal would have shown it; control-C is echoed as "^C", as at a
// terminal with its usual settings.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pty_session.h"
#include "run_tool.h"

namespace {

using namespace std::chrono_literals;

constexpr auto patience = 10s;

std::optional<std::filesystem::path> program_on_path(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path == nullptr ? "/usr/bin:/bin" : path;
  while (!folders.empty()) {
    const auto colon = folders.find(':');
    const std::filesystem::path candidate = std::filesystem::path(folders.substr(0, colon)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
  }
  return std::nullopt;
}

std::string shell_quoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A tmux server of the test's own (its socket in the scratch folder, no
// configuration file), with one window, `run`, whose size the test sets.
class tmux_window {
 public:
  tmux_window(const std::filesystem::path& tmux, const e2e::scratch_folder& folder, const std::string& command,
              int columns)
      : tmux_(tmux), folder_(folder), socket_(folder / "tmux.socket") {
    // The command stays in its window after it ends, so that the screen can be read.
    const auto started = call({"new-session", "-d", "-s", "run", "-x", std::to_string(columns), "-y", "30", "-c",
                               folder.path().string(), command + "; exec sleep 600"});
    EXPECT_EQ(started.status, 0) << started.errors;
  }
  ~tmux_window() { call({"kill-server"}); }
  tmux_window(const tmux_window&) = delete;
  tmux_window& operator=(const tmux_window&) = delete;

  // Text as typed (-l: no key names), or one named key ("Enter", "C-c").
  void type(const std::string& text) { call({"send-keys", "-t", "run", "-l", text}); }
  void press(const std::string& key) { call({"send-keys", "-t", "run", key}); }
  void resize(int columns) { call({"resize-window", "-t", "run", "-x", std::to_string(columns)}); }

  // Every row of text, the scrolled-off ones too, without the blank rows
  // below the last; a line that wrapped is two rows. (Narrowed, tmux keeps
  // the cursor's row where it was and scrolls off a row for each row that the
  // reflow adds after it: the text may then stand a row higher in the window.)
  std::string screen() {
    std::string rows = call({"capture-pane", "-p", "-t", "run", "-S", "-", "-E", "-"}).output;
    while (rows.ends_with("\n\n")) rows.pop_back();
    return rows;
  }

  // Waits until the screen shows `text`; false on timeout.
  bool wait_for(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (screen().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }

 private:
  e2e::run_result call(std::vector<std::string> arguments) {
    std::vector<std::string> command{tmux_.string(), "-S", socket_.string(), "-f", "/dev/null"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The window's commands are for sh, whatever the person's own shell.
    return e2e::run_tool({.folder = folder_.path(), .command = command, .environment = {"SHELL=/bin/sh"}});
  }

  std::filesystem::path tmux_;
  const e2e::scratch_folder& folder_;
  std::filesystem::path socket_;
};

class TerminalEmulator : public testing::Test {
 protected:
  void SetUp() override {
    tmux_ = program_on_path("tmux");
    if (!tmux_) GTEST_SKIP() << "tmux is not installed: the status line is not checked in a terminal emulator";
  }
  std::optional<std::filesystem::path> tmux_;
};

// What only the status line shows, near its start: "1234 of 5678 x (21.7%), ...".
constexpr std::string_view status_mark = " of ";
constexpr std::string_view end_mark = "<ended>";

struct cut_sweep {
  int columns;
  int resized_to;  // 0: the width stays
};

// The screen after a sweep into "s.rez", cut by control-C in its middle,
// once the tool and what follows it in the window have ended. The window's
// shell survives control-C (its trap; the tool gets the default action) and
// shows the errors file, if any.
std::string screen_of_cut_sweep(const std::filesystem::path& tmux, const cut_sweep& cut, bool status_line) {
  e2e::scratch_folder folder;
  const std::string tool = shell_quoted(ULPSCOPE_BINARY);
  const std::string then = "echo " + shell_quoted(end_mark);
  const std::string command =
      status_line ? "trap : INT; " + tool + "; " + then : "trap : INT; " + tool + " 2>errors; cat errors; " + then;
  tmux_window window(tmux, folder, command, cut.columns);
  EXPECT_TRUE(window.wait_for("Input file name")) << window.screen();
  window.type("s");
  window.press("Enter");
  EXPECT_TRUE(window.wait_for("xStep:"));
  window.type("1 2 1e-7");  // 10,000,001 x: far more than a machine sweeps before control-C comes
  window.press("Enter");
  if (status_line) {
    EXPECT_TRUE(window.wait_for(status_mark)) << "no status line:\n" << window.screen();
  } else {
    // In the sweep: its records have begun.
    std::error_code missing;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::filesystem::file_size(folder / "s.rez", missing) < 100'000 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(1ms);
    }
  }
  if (cut.resized_to != 0) {
    window.resize(cut.resized_to);
    std::this_thread::sleep_for(600ms);  // time for the status line to be drawn again at the new width
  }
  window.press("C-c");
  EXPECT_TRUE(window.wait_for(end_mark)) << window.screen();
  return window.screen();
}

// The two cases run side by side: each waits a second for its status line.
TEST_F(TerminalEmulator, ControlCInASweepLeavesTheScreenAsWithoutTheStatusLine) {
  std::vector<std::future<void>> cases;
  for (const cut_sweep& cut : {cut_sweep{40, 0}, cut_sweep{80, 30}}) {
    cases.push_back(std::async(std::launch::async, [this, cut] {
      SCOPED_TRACE(std::to_string(cut.columns) + " columns" +
                   (cut.resized_to == 0 ? "" : ", narrowed to " + std::to_string(cut.resized_to)));
      const std::string without = screen_of_cut_sweep(*tmux_, cut, false);
      EXPECT_NE(without.find("^Culpscope: error (200)"), std::string::npos) << without;
      EXPECT_EQ(screen_of_cut_sweep(*tmux_, cut, true), without);
    }));
  }
  for (auto& one_case : cases) one_case.get();
}

// The pseudo-terminal tests render their screens with a model of a terminal
// (e2e::rendered_screen): it must show what tmux shows, wraps and reflows
// included. Each case is shown in two parts, the window resized in between.
struct rendering_case {
  const char* name;
  int columns;
  std::string before;
  int resized_to;  // 0: the width stays
  std::string after;
};

std::string status_of(std::size_t length) {
  std::string text;
  while (text.size() < length) text += std::to_string(text.size() % 10);
  return text;
}

// Erase to the end of the screen, as the status line does it: never from
// the top left corner, which tmux would take for a clear screen.
const std::string erase =
    "\x1b[K\x1b"
    "7\x1b[C\x1b[J\x1b"
    "8";

const rendering_case rendering_cases[] = {
    {"a line longer than the row wraps", 40, status_of(45) + "\r\n", 0, "next\r\n"},
    {"a full row then CR LF: no blank row", 40, status_of(40) + "\r\n", 0, "next\r\n"},
    {"a full row then one more character", 40, status_of(40), 0, "x\r\n"},
    {"drawn, echo, erased, a diagnostic", 40, "abc\r\n\r" + status_of(39) + erase + "\r", 0,
     "^C" + erase + "diagnostic\r\n"},
    {"drawn, narrowed to put it on the top row, drawn again, erased", 80,
     "a prompt of thirty-six characters...\r\n\r" + status_of(59) + erase + "\r", 30,
     "\r" + status_of(29) + erase + "\r" + erase + "end\r\n"},
    {"drawn up to the cursor, narrowed, erased by its row", 80, "\r" + status_of(59) + "\x1b[K", 30,
     "\r" + status_of(29) + "\x1b[K\r\x1b[Kend\r\n"},
    {"a wrapped line joined again when widened", 30, status_of(45) + "\r\n", 60, "next\r\n"},
};

// Without the spaces at the ends of rows, which capture-pane leaves out.
std::string without_trailing_spaces(const std::string& screen) {
  std::string trimmed;
  std::size_t row_start = 0;
  for (std::size_t at = 0; at <= screen.size(); ++at) {
    if (at < screen.size() && screen[at] != '\n') continue;
    std::string row = screen.substr(row_start, at - row_start);
    while (row.ends_with(' ')) row.pop_back();
    trimmed += row + (at < screen.size() ? "\n" : "");
    row_start = at + 1;
  }
  while (trimmed.ends_with("\n")) trimmed.pop_back();
  return trimmed + "\n";
}

TEST_F(TerminalEmulator, HarnessRendersTheScreenAsTmuxShowsIt) {
  for (const rendering_case& test : rendering_cases) {
    SCOPED_TRACE(test.name);
    e2e::scratch_folder folder;
    e2e::write_file(folder / "before", test.before);
    e2e::write_file(folder / "after", test.after);
    ASSERT_EQ(::mkfifo((folder / "go").c_str(), 0600), 0);
    tmux_window window(*tmux_, folder, "cat before; read go <go; cat after", test.columns);

    const auto shows = [&](const std::string& expected) {
      const auto deadline = std::chrono::steady_clock::now() + 5s;
      while (window.screen() != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
      }
      return window.screen();
    };
    const auto columns = static_cast<std::size_t>(test.columns);
    std::vector<e2e::width_change> changes;
    if (test.resized_to != 0) changes.push_back({test.before.size(), static_cast<std::size_t>(test.resized_to)});
    const std::string first = without_trailing_spaces(e2e::rendered_screen(test.before, columns));
    EXPECT_EQ(shows(first), first);
    if (test.resized_to != 0) window.resize(test.resized_to);
    e2e::write_file(folder / "go", "\n");
    const std::string whole = without_trailing_spaces(e2e::rendered_screen(test.before + test.after, columns, changes));
    EXPECT_EQ(shows(whole), whole);
  }
}

}  // namespace
