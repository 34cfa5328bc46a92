// The program on a terminal, as a user at an interactive shell meets it: a
// pseudo-terminal of its own, a stand-in shell that puts it in the
// foreground, keys typed on the other side, the screen read back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "default_signals.hpp"
#include "printable.hpp"
#include "program_cases.hpp"
#include "run_program.hpp"

namespace kwadratowa::testing {
namespace {

const std::string kPausePrompt = "Nacisnij dowolny klawisz, aby kontynuowac . . . ";

// Waiting longer than this for the screen means the program hung.
constexpr auto kHangLimit = std::chrono::seconds(30);

// `text` as the terminal shows it: each newline goes out as CR LF.
std::string on_screen(const std::string& text) {
  std::string shown;
  for (const char ch : text) {
    if (ch == '\n') shown += '\r';
    shown += ch;
  }
  return shown;
}

// A run of the program on a pseudo-terminal.
struct TerminalRun {
  int user_side = -1;     // the side the user types into and reads from
  int program_side = -1;  // the program's terminal, kept to read its settings
  pid_t shell = -1;       // the stand-in shell: session leader, waits for the program
  pid_t program = -1;     // the program, alone in the foreground process group
  std::string screen;     // everything the terminal has shown so far

  TerminalRun() = default;
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;
  ~TerminalRun() {
    if (user_side >= 0) close(user_side);
    if (program_side >= 0) close(program_side);
  }
};

// In the stand-in shell: runs the program in the foreground, waits for it
// through stops, and exits with its status (128 + signal when one ended it).
[[noreturn]] void be_the_shell(int terminal, int report_pid,
                               const std::vector<std::string>& command,
                               const std::vector<std::string>& environment,
                               const std::string& directory) {
  setsid();
  ioctl(terminal, TIOCSCTTY, 0);
  const pid_t program = fork();
  if (program == 0) {
    setpgid(0, 0);
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(terminal, getpid());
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
  setpgid(program, program);
  if (write(report_pid, &program, sizeof program) != sizeof program) _exit(125);
  close(report_pid);
  int status = 0;
  while (waitpid(program, &status, WUNTRACED) >= 0 && WIFSTOPPED(status)) {
  }
  _exit(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
}

void start_on_terminal(TerminalRun& run, const std::vector<std::string>& environment = {},
                       const std::string& directory = {},
                       const std::vector<std::string>& command = program_command()) {
  winsize size{24, 80, 0, 0};
  if (openpty(&run.user_side, &run.program_side, nullptr, nullptr, &size) != 0) return;
  int report[2];
  if (pipe(report) != 0) return;
  run.shell = fork();
  if (run.shell == 0) {
    close(run.user_side);
    close(report[0]);
    be_the_shell(run.program_side, report[1], command, environment, directory);
  }
  close(report[1]);
  if (read(report[0], &run.program, sizeof run.program) != sizeof run.program) run.program = -1;
  close(report[0]);
}

// Reads the screen until `text` has appeared on it; false if it never does.
bool wait_for_screen(TerminalRun& run, const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
  while (run.screen.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd readable{run.user_side, POLLIN, 0};
    if (poll(&readable, 1, 100) > 0) {
      char buffer[4096];
      const ssize_t count = read(run.user_side, buffer, sizeof buffer);
      if (count > 0) run.screen.append(buffer, static_cast<std::size_t>(count));
    }
  }
  return true;
}

void type(const TerminalRun& run, const std::string& keys) {
  ASSERT_EQ(write(run.user_side, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

// The process state letter from /proc: 'T' when stopped.
char state_of(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t after_name = line.rfind(')');
  return after_name == std::string::npos || after_name + 2 >= line.size() ? '?'
                                                                          : line[after_name + 2];
}

bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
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

void expect_same_settings(const termios& before, const termios& after, const std::string& when) {
  EXPECT_EQ(before.c_iflag, after.c_iflag) << when;
  EXPECT_EQ(before.c_oflag, after.c_oflag) << when;
  EXPECT_EQ(before.c_cflag, after.c_cflag) << when;
  EXPECT_EQ(before.c_lflag, after.c_lflag) << when;
  EXPECT_EQ(std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc), 0) << when;
}

// The program's exit status as the stand-in shell saw it: 128 + signal when
// a signal ended it.
int finish(TerminalRun& run) {
  int status = 0;
  waitpid(run.shell, &status, 0);
  // Whatever is still on its way to the screen.
  pollfd readable{run.user_side, POLLIN, 0};
  while (poll(&readable, 1, 50) > 0) {
    char buffer[4096];
    const ssize_t count = read(run.user_side, buffer, sizeof buffer);
    if (count <= 0) break;
    run.screen.append(buffer, static_cast<std::size_t>(count));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool still_running(const TerminalRun& run) {
  int status = 0;
  return waitpid(run.shell, &status, WNOHANG) == 0;
}

const std::string kReport = report("1", "-3", "2", "1", "1", "0", "1", "2");

TEST(Terminal, ShowsEachPromptBeforeWaitingAndPausesForOneKey) {
  // A PAUSE program wherever a lookup could find one: the pause must never run it.
  char directory[] = "/tmp/kwadratowa-pause-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string marker = std::string(directory) + "/ran";
  for (const char* name : {"PAUSE", "pause"}) {
    const std::string path = std::string(directory) + "/" + name;
    std::ofstream(path) << "#!/bin/sh\ntouch '" << marker << "'\n";
    chmod(path.c_str(), 0755);
    // Run once here, it leaves the marker: its absence later means something.
    run_program({path}, RunOptions{});
    ASSERT_EQ(access(marker.c_str(), F_OK), 0) << path << " left no marker";
    std::filesystem::remove(marker);
  }

  TerminalRun run;
  start_on_terminal(run, {"PATH=" + std::string(directory) + ":" + getenv("PATH")}, directory);
  ASSERT_GT(run.program, 0);
  const termios before = settings_of(run);

  ASSERT_TRUE(wait_for_screen(run, on_screen(kBanner) + kPromptA)) << printable(run.screen);
  type(run, "1\n");
  ASSERT_TRUE(wait_for_screen(run, kPromptB)) << printable(run.screen);
  type(run, "-3\n");
  ASSERT_TRUE(wait_for_screen(run, kPromptC)) << printable(run.screen);
  type(run, "2\n");
  ASSERT_TRUE(wait_for_screen(run, kPausePrompt)) << printable(run.screen);

  // The pause waits in key mode, with nothing echoed, until a key comes.
  EXPECT_TRUE(eventually([&] { return in_key_mode(run); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(still_running(run));
  type(run, "k");

  EXPECT_EQ(finish(run), 0);
  EXPECT_EQ(run.screen, on_screen(kBanner + kPromptA + "1\n" + kPromptB + "-3\n" + kPromptC +
                                  "2\n" + kReport + kPausePrompt + "\n"));
  expect_same_settings(before, settings_of(run), "after the key");
  EXPECT_NE(access(marker.c_str(), F_OK), 0) << "a PAUSE program was run";
  std::filesystem::remove_all(directory);
}

TEST(Terminal, AnswersOnOneLineAndDiscardsKeysTypedBeforeThePause) {
  TerminalRun run;
  start_on_terminal(run);
  ASSERT_GT(run.program, 0);
  const termios before = settings_of(run);
  ASSERT_TRUE(wait_for_screen(run, kPromptA)) << printable(run.screen);
  // "zzz" is typed before the pause's prompt is shown: it is no answer to it.
  type(run, "1 -3 2\nzzz");
  ASSERT_TRUE(wait_for_screen(run, kPausePrompt)) << printable(run.screen);
  EXPECT_TRUE(eventually([&] { return in_key_mode(run); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(still_running(run));
  type(run, " ");
  EXPECT_EQ(finish(run), 0);
  // The terminal echoes "zzz" whenever it arrives, among the program's output.
  const std::size_t echo = run.screen.find("zzz");
  ASSERT_NE(echo, std::string::npos) << printable(run.screen);
  run.screen.erase(echo, 3);
  EXPECT_EQ(run.screen, on_screen(kBanner + kPromptA + "1 -3 2\n" + kPromptB + kPromptC + kReport +
                                  kPausePrompt + "\n"));
  expect_same_settings(before, settings_of(run), "after the key");
}

// A signal that ends the program during the pause leaves the terminal as it
// was, and the program still dies of that signal.
TEST(Terminal, RestoresTheTerminalWhenASignalEndsThePause) {
  struct SignalCase {
    int signal_number;  // the signal that ends the program
    std::string keys;   // typed to raise it; empty: sent with kill()
  };
  const std::vector<SignalCase> cases = {
      {SIGINT, "\x03"}, {SIGQUIT, "\x1c"}, {SIGINT, ""}, {SIGTERM, ""}, {SIGHUP, ""},
  };
  for (const SignalCase& test : cases) {
    const std::string name =
        std::string(strsignal(test.signal_number)) + (test.keys.empty() ? " sent" : " typed");
    TerminalRun run;
    start_on_terminal(run);
    ASSERT_GT(run.program, 0) << name;
    const termios before = settings_of(run);
    ASSERT_TRUE(wait_for_screen(run, kPromptA)) << name;
    type(run, "1 0 1\n");
    ASSERT_TRUE(wait_for_screen(run, kPausePrompt)) << name;
    ASSERT_TRUE(eventually([&] { return in_key_mode(run); })) << name;
    if (test.keys.empty()) {
      kill(run.program, test.signal_number);
    } else {
      type(run, test.keys);
    }
    EXPECT_EQ(finish(run), 128 + test.signal_number) << name;
    expect_same_settings(before, settings_of(run), name);
  }
}

// A signal that the program was started with ignored, as a shell starts a
// command under `trap '' INT` or in the background, stays ignored during the
// pause: Ctrl-C does not end it.
TEST(Terminal, LeavesAnIgnoredSignalIgnoredDuringThePause) {
  std::vector<std::string> command = {"/bin/sh", "-c", "trap '' INT; exec \"$0\" \"$@\""};
  for (const std::string& word : program_command()) command.push_back(word);
  TerminalRun run;
  start_on_terminal(run, {}, {}, command);
  ASSERT_GT(run.program, 0);
  ASSERT_TRUE(wait_for_screen(run, kPromptA)) << printable(run.screen);
  type(run, "1 -3 2\n");
  ASSERT_TRUE(wait_for_screen(run, kPausePrompt)) << printable(run.screen);
  ASSERT_TRUE(eventually([&] { return in_key_mode(run); }));
  type(run, "\x03");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(still_running(run)) << "Ctrl-C ended the pause";
  type(run, " ");
  EXPECT_EQ(finish(run), 0);
}

// Ctrl-Z stops the program with the terminal as it was; once continued, the
// pause waits again in key mode.
TEST(Terminal, StopsWithTheTerminalRestoredAndWaitsAgainWhenContinued) {
  TerminalRun run;
  start_on_terminal(run);
  ASSERT_GT(run.program, 0);
  const termios before = settings_of(run);
  ASSERT_TRUE(wait_for_screen(run, kPromptA));
  type(run, "1 -3 2\n");
  ASSERT_TRUE(wait_for_screen(run, kPausePrompt));
  ASSERT_TRUE(eventually([&] { return in_key_mode(run); }));

  type(run, "\x1a");
  ASSERT_TRUE(eventually([&] { return state_of(run.program) == 'T'; })) << "not stopped";
  expect_same_settings(before, settings_of(run), "while stopped");

  kill(run.program, SIGCONT);
  EXPECT_TRUE(eventually([&] { return in_key_mode(run); })) << "not waiting after SIGCONT";
  EXPECT_TRUE(still_running(run));
  type(run, "k");
  EXPECT_EQ(finish(run), 0);
  expect_same_settings(before, settings_of(run), "after the key");
}

}  // namespace
}  // namespace kwadratowa::testing
