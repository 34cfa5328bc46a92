// The Windows program in a console, as most of its users meet it: a window
// of its own, three answers typed while the screen is read, the report, and
// the pause that keeps the window open until a key. Here the .exe runs under
// Wine on a pseudo-terminal, where Wine gives it a real console (no pipes on
// its standard handles), and a user types into it, one line at a time.

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "printable.hpp"
#include "program_cases.hpp"
#include "pseudo_terminal.hpp"
#include "run_program.hpp"

namespace kwadratowa::testing {
namespace {

// How long the program must go on waiting at the pause with no key typed.
constexpr std::chrono::seconds kPauseHold{3};

// Every Wine run of the tests: the prefix made for them (by the wine_prefix
// fixture, before any test starts), and no debug log on the screen.
std::vector<std::string> wine_environment() {
  return {"WINEPREFIX=" KWADRATOWA_WINE_PREFIX, "WINEDEBUG=-all"};
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The text that `screen` shows, from what Wine's console wrote to the
// terminal. Wine's console (conhost) keeps a screen of its own and sends each
// change of it to a Unix terminal as it happens. Recorded from Wine 8, that
// adds three things to the program's text, undone here and nothing else:
// - each change is wrapped in hiding and showing the cursor, ESC [?25l and
//   ESC [?25h;
// - a run of n blank cells may be drawn as erase to the end of the line,
//   then n cells forward: ESC [K ESC [nC;
// - a new line is CR LF, to which the terminal's output processing, which
//   Wine leaves on, adds a CR. A CR right before a new line shows nothing, and
//   the program's own "\n" reaches the console as CR LF: every CR before a LF
//   is dropped.
// Any other escape sequence stays in the text, to show in a failed comparison;
// so does one not yet complete at the end of `screen`.
std::string console_text(const std::string& screen) {
  const std::string hide_cursor = "\x1b[?25l";
  const std::string show_cursor = "\x1b[?25h";
  const std::string erase_line_then_forward = "\x1b[K\x1b[";
  std::string text;
  std::size_t at = 0;
  while (at < screen.size()) {
    if (screen.compare(at, hide_cursor.size(), hide_cursor) == 0 ||
        screen.compare(at, show_cursor.size(), show_cursor) == 0) {
      at += hide_cursor.size();
      continue;
    }
    if (screen.compare(at, erase_line_then_forward.size(), erase_line_then_forward) == 0) {
      const std::size_t count_at = at + erase_line_then_forward.size();
      const std::size_t count_end = screen.find_first_not_of("0123456789", count_at);
      if (count_end != std::string::npos && count_end > count_at && screen[count_end] == 'C') {
        text.append(std::stoul(screen.substr(count_at, count_end - count_at)), ' ');
        at = count_end + 1;
        continue;
      }
    }
    if (screen[at] == '\r') {
      const std::size_t after = screen.find_first_not_of('\r', at);
      if (after != std::string::npos && screen[after] == '\n') {
        at = after;
        continue;
      }
    }
    text += screen[at++];
  }
  return text;
}

// Everything cmd.exe's PAUSE prints, in the host's language, learnt from
// cmd.exe itself: through a pipe with nothing to read it prints all of it at
// once and returns. Line ends as console_text() leaves them.
const std::string& console_pause_output() {
  static const std::string output = [] {
    RunOptions options;
    options.environment = wine_environment();
    return console_text(pause_output({KWADRATOWA_EMULATOR, "cmd.exe"}, options));
  }();
  return output;
}

// The pause's own prompt: what PAUSE prints before the key, without the line
// end that may follow it.
std::string pause_prompt() {
  const std::string& output = console_pause_output();
  const std::size_t last_shown = output.find_last_not_of('\n');
  return last_shown == std::string::npos ? std::string() : output.substr(0, last_shown + 1);
}

void start_in_console(TerminalRun& run) {
  start_on_terminal(run, program_command(), wine_environment());
}

// Reads the screen until the console shows `text` last, with nothing after
// it; false if it never does.
bool wait_for_console(TerminalRun& run, const std::string& text) {
  return wait_until_shown(
      run, [&](const std::string& screen) { return ends_with(console_text(screen), text); });
}

// Whether the program is still running once `hold` has passed.
bool keeps_running(TerminalRun& run, std::chrono::seconds hold) {
  return !eventually([&] { return !still_running(run); }, hold);
}

// Wine's console outlives the program for a moment, and sets the terminal
// back only as it ends: the settings are compared once they are back, or the
// hang limit has passed.
void expect_settings_back(const TerminalRun& run, const termios& before, const std::string& when) {
  eventually([&] { return same_settings(before, settings_of(run)); }, kHangLimit);
  expect_same_settings(before, settings_of(run), when);
}

// A user's step: once the console shows `awaited` last, `keys` are typed.
struct Step {
  std::string awaited;  // the end of what the console shows before the keys
  std::string keys;     // typed at once; "\r" is Enter
};

// Types each step's keys once its awaited text is on screen, and checks that
// the screen then shows exactly `shown` up to that text.
void walk(TerminalRun& run, const std::vector<Step>& steps, const std::string& shown,
          const std::string& name) {
  std::size_t shown_until = 0;
  for (const Step& step : steps) {
    ASSERT_TRUE(wait_for_console(run, step.awaited))
        << name << ": waiting for " << printable(step.awaited) << ", the console shows "
        << printable(console_text(run.screen), 4000);
    shown_until = shown.find(step.awaited, shown_until) + step.awaited.size();
    EXPECT_EQ(console_text(run.screen), shown.substr(0, shown_until))
        << name << ": before typing " << printable(step.keys);
    // Wine's console takes the terminal out of line mode only at the first
    // read; a key typed before that would reach it cooked by the terminal
    // (Enter as a line feed, which the console does not take for Enter).
    ASSERT_TRUE(eventually([&] { return in_key_mode(run); }, kHangLimit)) << name;
    type(run, step.keys);
  }
}

TEST(Console, ShowsEachPromptAndTheReportBeforeWaitingAndPausesForOneKey) {
  const std::string prompt = pause_prompt();
  ASSERT_FALSE(prompt.empty()) << "PAUSE printed nothing through a pipe";

  struct ConsoleCase {
    std::string name;         // what the user does
    std::vector<Step> steps;  // the prompts and the answers typed to them
    std::string shown;        // the console's text when the pause's prompt is reached
  };
  // The console echoes each answer, and Enter as a new line.
  const std::vector<ConsoleCase> cases = {
      {"1, -3, 2 one at a time",
       {{kPromptA, "1\r"}, {kPromptB, "-3\r"}, {kPromptC, "2\r"}},
       kBanner + kPromptA + "1\n" + kPromptB + "-3\n" + kPromptC + "2\n" + kExampleReport},
      {"1, 0, 1 one at a time",
       {{kPromptA, "1\r"}, {kPromptB, "0\r"}, {kPromptC, "1\r"}},
       kBanner + kPromptA + "1\n" + kPromptB + "0\n" + kPromptC + "1\n" + kNoZeros},
      {"1 -3 2 on one line",
       {{kPromptA, "1 -3 2\r"}},
       kBanner + kPromptA + "1 -3 2\n" + kPromptB + kPromptC + kExampleReport},
  };
  for (const ConsoleCase& test : cases) {
    TerminalRun run;
    start_in_console(run);
    ASSERT_GT(run.program, 0) << test.name;
    const termios before = settings_of(run);

    ASSERT_NO_FATAL_FAILURE(walk(run, test.steps, test.shown + prompt, test.name));
    // The whole report is on screen before the pause's prompt, and the
    // program waits there for a key.
    ASSERT_TRUE(wait_for_console(run, prompt))
        << test.name << ": the console shows " << printable(console_text(run.screen), 4000);
    EXPECT_EQ(console_text(run.screen), test.shown + prompt) << test.name;
    EXPECT_TRUE(keeps_running(run, kPauseHold)) << test.name << ": the pause ended without a key";

    type(run, "k");
    EXPECT_EQ(finish(run), 0) << test.name;
    EXPECT_EQ(console_text(run.screen), test.shown + console_pause_output()) << test.name;
    expect_settings_back(run, before, test.name + ": after the key");
  }
}

// Ctrl-C at a prompt ends the program, with no pause to wait for, and the
// terminal is left as it was.
TEST(Console, EndsAtCtrlCWithTheTerminalAsItWas) {
  struct CtrlCCase {
    std::string name;         // the prompt Ctrl-C is typed at
    std::vector<Step> steps;  // the answers before, then Ctrl-C
    std::string shown;        // the console's text when Ctrl-C is typed
  };
  const std::vector<CtrlCCase> cases = {
      {"Ctrl-C at the prompt for a", {{kPromptA, "\x03"}}, kBanner + kPromptA},
      {"Ctrl-C at the prompt for c",
       {{kPromptA, "1\r"}, {kPromptB, "-3\r"}, {kPromptC, "\x03"}},
       kBanner + kPromptA + "1\n" + kPromptB + "-3\n" + kPromptC},
  };
  for (const CtrlCCase& test : cases) {
    TerminalRun run;
    start_in_console(run);
    ASSERT_GT(run.program, 0) << test.name;
    const termios before = settings_of(run);
    ASSERT_NO_FATAL_FAILURE(walk(run, test.steps, test.shown, test.name));
    EXPECT_NE(finish(run), -1) << test.name << ": still running after Ctrl-C";
    expect_settings_back(run, before, test.name);
  }
}

}  // namespace
}  // namespace kwadratowa::testing
