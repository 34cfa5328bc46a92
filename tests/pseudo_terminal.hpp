#pragma once

// A program run on a pseudo-terminal of its own, as a user at an interactive
// shell starts it: a stand-in shell puts it in the foreground, keys are typed
// on the other side, the screen is read back.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "hang_limit.hpp"

namespace kwadratowa::testing {

// A run of a program on a pseudo-terminal.
struct TerminalRun {
  int user_side = -1;     // the side the user types into and reads from
  int program_side = -1;  // the program's terminal, kept to read its settings
  pid_t shell = -1;       // the stand-in shell: session leader, waits for the program
  pid_t program = -1;     // the program, leader of the foreground process group
  std::string screen;     // everything the terminal has shown so far
  bool ended = false;     // the shell has ended and been waited for
  int shell_status = 0;   // its wait status, once ended

  TerminalRun() = default;
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;
  // Kills whatever a failed test left running on the terminal, and closes it.
  ~TerminalRun();
};

// Opens a new pseudo-terminal, both of its sides closed on exec: returns
// the user's side, and puts in `program_side` the side a program runs on,
// opened without becoming anyone's controlling terminal; -1 when none could
// be had. posix_openpt() is the call that every POSIX system has, where
// openpty() is declared in <pty.h> on Linux, in <util.h> on macOS and in
// <libutil.h> on FreeBSD, and needs -lutil before glibc 2.34.
int open_pseudo_terminal(int& program_side);

// Starts `command` on a new pseudo-terminal of 24 rows and 80 columns, with
// the NAME=value entries of `environment` added, in `directory` when given.
// run.program stays -1 when it could not be started.
void start_on_terminal(TerminalRun& run, const std::vector<std::string>& command,
                       const std::vector<std::string>& environment = {},
                       const std::string& directory = {});

// Starts `command` as the leader of a session of its own whose controlling
// terminal is a new pseudo-terminal, as a terminal emulator (xterm -e) or
// tmux new-session starts a program: its process group is orphaned. The
// stand-in shell, outside that session, only waits for it.
void start_as_session_leader(TerminalRun& run, const std::vector<std::string>& command);

// How long the waits below last before they count as a hang: `total` in
// all, and `quiet` with nothing new on the screen. The hang limit for both
// unless a suite sets shorter ones, as the native terminal tests do: there a
// screen that stays still for seconds will stay so, and a changed text then
// fails each test in seconds rather than minutes.
struct WaitLimits {
  std::chrono::steady_clock::duration total = kHangLimit;
  std::chrono::steady_clock::duration quiet = kHangLimit;
};
WaitLimits& wait_limits();

// Reads the screen until `shown` holds for it; false if it never does within
// the wait limits.
bool wait_until_shown(TerminalRun& run, const std::function<bool(const std::string&)>& shown);

// Reads the screen until `text` has appeared on it; false if it never does.
bool wait_for_screen(TerminalRun& run, const std::string& text);

void type(const TerminalRun& run, const std::string& keys);

// Whether `condition` comes true within `limit` (the total wait limit when
// none is given), checked every 10 ms.
bool eventually(const std::function<bool()>& condition);
bool eventually(const std::function<bool()>& condition, std::chrono::steady_clock::duration limit);

termios settings_of(const TerminalRun& run);

// The terminal hands each key over at once and echoes none: no line editing.
bool in_key_mode(const TerminalRun& run);

bool same_settings(const termios& before, const termios& after);

void expect_same_settings(const termios& before, const termios& after, const std::string& when);

// False once the program has ended (the stand-in shell with it).
bool still_running(TerminalRun& run);

// Waits for the end and returns the program's exit status as the stand-in
// shell saw it: 128 + signal when a signal ended it. A program still running
// after the total wait limit is killed, and -1 returned.
int finish(TerminalRun& run);

// `text` as a POSIX terminal shows it: each newline goes out as CR LF.
std::string on_screen(const std::string& text);

}  // namespace kwadratowa::testing
