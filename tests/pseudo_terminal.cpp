// A program on a pseudo-terminal: the stand-in shell, the keys, the screen.

#include "pseudo_terminal.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "default_signals.hpp"
#include "line_ends.hpp"

namespace kwadratowa::testing {
namespace {

// In the stand-in shell: runs the program in the foreground, waits for it
// through stops, and exits with its status (128 + signal when one ended it).
// With `session_leader`, the program leads a session of its own instead, on
// the terminal as its controlling terminal.
[[noreturn]] void be_the_shell(int terminal, int report_pid,
                               const std::vector<std::string>& command,
                               const std::vector<std::string>& environment,
                               const std::string& directory, bool session_leader) {
  setsid();
  if (!session_leader) ioctl(terminal, TIOCSCTTY, 0);
  const pid_t program = fork();
  if (program == 0) {
    if (session_leader) {
      setsid();
      ioctl(terminal, TIOCSCTTY, 0);
    } else {
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(terminal, getpid());
    }
    restore_default_signals();
    for (int fd = 0; fd < 3; ++fd) dup2(terminal, fd);
    close(terminal);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (!session_leader) setpgid(program, program);
  if (write(report_pid, &program, sizeof program) != sizeof program) _exit(125);
  close(report_pid);
  int status = 0;
  while (waitpid(program, &status, WUNTRACED) >= 0 && WIFSTOPPED(status)) {
  }
  _exit(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
}

// Moves whatever the terminal has to show onto run.screen, waiting at most
// `timeout_ms` for the first of it; false when nothing came.
bool read_screen(TerminalRun& run, int timeout_ms) {
  pollfd readable{run.user_side, POLLIN, 0};
  if (poll(&readable, 1, timeout_ms) <= 0) return false;
  char buffer[4096];
  const ssize_t count = read(run.user_side, buffer, sizeof buffer);
  if (count <= 0) return false;
  run.screen.append(buffer, static_cast<std::size_t>(count));
  return true;
}

void start(TerminalRun& run, const std::vector<std::string>& command,
           const std::vector<std::string>& environment, const std::string& directory,
           bool session_leader) {
  run.user_side = open_pseudo_terminal(run.program_side);
  if (run.user_side < 0) return;
  winsize size{24, 80, 0, 0};
  if (ioctl(run.program_side, TIOCSWINSZ, &size) != 0) return;
  int report[2];
  if (pipe(report) != 0) return;
  run.shell = fork();
  if (run.shell == 0) {
    close(run.user_side);
    close(report[0]);
    be_the_shell(run.program_side, report[1], command, environment, directory, session_leader);
  }
  close(report[1]);
  if (read(report[0], &run.program, sizeof run.program) != sizeof run.program) run.program = -1;
  close(report[0]);
}

}  // namespace

int open_pseudo_terminal(int& program_side) {
  program_side = -1;
  // O_CLOEXEC is set apart: POSIX leaves posix_openpt()'s other flags unspecified.
  const int user_side = posix_openpt(O_RDWR | O_NOCTTY);
  if (user_side < 0) return -1;
  const char* name = nullptr;
  if (fcntl(user_side, F_SETFD, FD_CLOEXEC) == 0 && grantpt(user_side) == 0 &&
      unlockpt(user_side) == 0) {
    name = ptsname(user_side);
  }
  if (name != nullptr) program_side = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (program_side < 0) {
    close(user_side);
    return -1;
  }
  return user_side;
}

TerminalRun::~TerminalRun() {
  if (shell > 0 && !ended) {
    kill(program > 0 ? -program : shell, SIGKILL);
    waitpid(shell, nullptr, 0);
  }
  if (user_side >= 0) close(user_side);
  if (program_side >= 0) close(program_side);
}

void start_on_terminal(TerminalRun& run, const std::vector<std::string>& command,
                       const std::vector<std::string>& environment, const std::string& directory) {
  start(run, command, environment, directory, false);
}

void start_as_session_leader(TerminalRun& run, const std::vector<std::string>& command) {
  start(run, command, {}, {}, true);
}

WaitLimits& wait_limits() {
  static WaitLimits limits;
  return limits;
}

bool wait_until_shown(TerminalRun& run, const std::function<bool(const std::string&)>& shown) {
  const auto start = std::chrono::steady_clock::now();
  auto last_news = start;
  while (!shown(run.screen)) {
    const auto now = std::chrono::steady_clock::now();
    if (now - start > wait_limits().total || now - last_news > wait_limits().quiet) return false;
    if (read_screen(run, 100)) last_news = std::chrono::steady_clock::now();
  }
  return true;
}

bool wait_for_screen(TerminalRun& run, const std::string& text) {
  return wait_until_shown(
      run, [&](const std::string& screen) { return screen.find(text) != std::string::npos; });
}

void type(const TerminalRun& run, const std::string& keys) {
  ASSERT_EQ(write(run.user_side, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

bool eventually(const std::function<bool()>& condition) {
  return eventually(condition, wait_limits().total);
}

bool eventually(const std::function<bool()>& condition, std::chrono::steady_clock::duration limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

termios settings_of(const TerminalRun& run) {
  termios settings{};
  tcgetattr(run.program_side, &settings);
  return settings;
}

bool in_key_mode(const TerminalRun& run) {
  return (settings_of(run).c_lflag & (ICANON | ECHO)) == 0;
}

bool same_settings(const termios& before, const termios& after) {
  return before.c_iflag == after.c_iflag && before.c_oflag == after.c_oflag &&
         before.c_cflag == after.c_cflag && before.c_lflag == after.c_lflag &&
         std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc) == 0;
}

void expect_same_settings(const termios& before, const termios& after, const std::string& when) {
  EXPECT_EQ(before.c_iflag, after.c_iflag) << when;
  EXPECT_EQ(before.c_oflag, after.c_oflag) << when;
  EXPECT_EQ(before.c_cflag, after.c_cflag) << when;
  EXPECT_EQ(before.c_lflag, after.c_lflag) << when;
  EXPECT_EQ(std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc), 0) << when;
}

bool still_running(TerminalRun& run) {
  if (!run.ended && waitpid(run.shell, &run.shell_status, WNOHANG) == run.shell) run.ended = true;
  return !run.ended;
}

int finish(TerminalRun& run) {
  if (!eventually([&] { return !still_running(run); })) {
    kill(run.program > 0 ? -run.program : run.shell, SIGKILL);
    waitpid(run.shell, nullptr, 0);
    run.ended = true;
    return -1;
  }
  // Whatever is still on its way to the screen.
  while (read_screen(run, 50)) {
  }
  return WIFEXITED(run.shell_status) ? WEXITSTATUS(run.shell_status) : -1;
}

std::string on_screen(const std::string& text) { return crlf_line_ends(text); }

}  // namespace kwadratowa::testing
