// The program on a terminal, as a user at an interactive shell meets it: a
// pseudo-terminal of its own, a stand-in shell that puts it in the
// foreground, keys typed on the other side, the screen read back.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "printable.hpp"
#include "program_cases.hpp"
#include "pseudo_terminal.hpp"
#include "run_program.hpp"

namespace kwadratowa::testing {
namespace {

const std::string kPausePrompt = "Nacisnij dowolny klawisz, aby kontynuowac . . . ";

// The process state letter from /proc: 'T' when stopped.
char state_of(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t after_name = line.rfind(')');
  return after_name == std::string::npos || after_name + 2 >= line.size() ? '?'
                                                                          : line[after_name + 2];
}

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
  start_on_terminal(run, program_command(),
                    {"PATH=" + std::string(directory) + ":" + getenv("PATH")}, directory);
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
                                  "2\n" + kExampleReport + kPausePrompt + "\n"));
  expect_same_settings(before, settings_of(run), "after the key");
  EXPECT_NE(access(marker.c_str(), F_OK), 0) << "a PAUSE program was run";
  std::filesystem::remove_all(directory);
}

TEST(Terminal, AnswersOnOneLineAndDiscardsKeysTypedBeforeThePause) {
  TerminalRun run;
  start_on_terminal(run, program_command());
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
  EXPECT_EQ(run.screen, on_screen(kBanner + kPromptA + "1 -3 2\n" + kPromptB + kPromptC +
                                  kExampleReport + kPausePrompt + "\n"));
  expect_same_settings(before, settings_of(run), "after the key");
}

// A signal that ends the program during the pause leaves the terminal as it
// was, and the program still dies of that signal.
TEST(Terminal, RestoresTheTerminalWhenASignalEndsThePause) {
  struct SignalCase {
    int signal_number;  // the signal that ends the program
    std::string keys;   // typed to raise it; empty: sent with kill()
  };
  std::vector<SignalCase> cases = {
      {SIGINT, "\x03"}, {SIGQUIT, "\x1c"}, {SIGINT, ""},  {SIGTERM, ""}, {SIGHUP, ""},
      {SIGQUIT, ""},    {SIGUSR1, ""},     {SIGUSR2, ""}, {SIGALRM, ""}, {SIGVTALRM, ""},
      {SIGPROF, ""},    {SIGXCPU, ""},     {SIGPOLL, ""}, {SIGSYS, ""},
  };
#if defined(SIGPWR)
  cases.push_back({SIGPWR, ""});
#endif
#if defined(SIGSTKFLT)
  cases.push_back({SIGSTKFLT, ""});
#endif
  cases.push_back({SIGRTMIN, ""});
  // qemu-user keeps the host's last two real-time signals for itself and can
  // deliver neither of the program's last two: under it the last one tried
  // is the highest it can carry.
  const bool emulated = program_command().size() > 1;
  cases.push_back({emulated ? SIGRTMAX - 2 : SIGRTMAX, ""});
  for (const SignalCase& test : cases) {
    const std::string name = std::string(strsignal(test.signal_number)) + " (" +
                             std::to_string(test.signal_number) + ")" +
                             (test.keys.empty() ? " sent" : " typed");
    TerminalRun run;
    start_on_terminal(run, program_command());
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
  start_on_terminal(run, command);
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
  start_on_terminal(run, program_command());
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

// ---- Job control in an interactive shell ------------------------------------

constexpr char kShellPrompt[] = "kw$ ";

// An interactive bash with job control on the pseudo-terminal, as a user's
// shell is: a prompt of its own, and no line editing (the terminal echoes
// what is typed), so that the screen holds only what the shell and the
// program write.
void start_shell(TerminalRun& run) {
  start_on_terminal(run, {"bash", "--norc", "--noprofile", "--noediting", "-i"},
                    {std::string("PS1=") + kShellPrompt, "HISTFILE=/dev/null"});
}

// The program's command as a line typed at the shell.
std::string program_line() {
  std::string line;
  for (const std::string& word : program_command()) {
    line += (line.empty() ? "'" : " '") + word + "'";
  }
  return line;
}

// Types `line` and a newline at the shell, and returns where on the screen
// whatever it makes appear begins.
std::size_t enter(TerminalRun& run, const std::string& line) {
  const std::size_t from = run.screen.size();
  type(run, line + "\n");
  return from;
}

// Reads the screen until `text` appears at or after `from`.
bool shown_after(TerminalRun& run, std::size_t from, const std::string& text) {
  return wait_until_shown(run, [&](const std::string& screen) {
    return screen.find(text, std::min(from, screen.size())) != std::string::npos;
  });
}

// The shell's only child: the program it runs.
pid_t child_of(pid_t parent) {
  const std::string pid = std::to_string(parent);
  std::ifstream children("/proc/" + pid + "/task/" + pid + "/children");
  pid_t child = -1;
  children >> child;
  return child;
}

// The wait status of `pid` while it is a zombie not yet reaped, else -1.
int zombie_status(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t after_name = line.rfind(')');
  if (after_name == std::string::npos || state_of(pid) != 'Z') return -1;
  // The fields after the name, from the state (the third) on; the wait status is the 52nd.
  std::istringstream fields(line.substr(after_name + 2));
  std::string field;
  for (int number = 3; number <= 52 && fields >> field; ++number) {
  }
  return fields ? std::stoi(field) : -1;
}

// How a stopped pause is stopped, and what the user then does at the shell.
struct StopCase {
  std::string name;     // what the user does
  bool stop_by_signal;  // SIGSTOP from elsewhere; else Ctrl-Z typed
  std::string then;     // the command typed at the shell once stopped
  bool ends;            // the command ends the run at once
};

// Stopped at the pause and then brought back with `fg`, the program shows its
// prompt again, waits in key mode and ends with the first key; ended with
// `kill %1` while stopped, it dies at once and leaves the terminal alone.
TEST(Terminal, FollowsTheShellsJobControlAtThePause) {
  const std::vector<StopCase> cases = {
      {"Ctrl-Z, then kill %1", false, "kill %1", true},
      {"Ctrl-Z, then fg", false, "fg", false},
      {"SIGSTOP from elsewhere, then fg", true, "fg", false},
      {"SIGSTOP from elsewhere, then kill %1", true, "kill %1", true},
  };
  for (const StopCase& test : cases) {
    TerminalRun run;
    start_shell(run);
    ASSERT_GT(run.program, 0) << test.name;
    ASSERT_TRUE(shown_after(run, 0, kShellPrompt)) << test.name << printable(run.screen);
    const termios shell_settings = settings_of(run);

    std::size_t from = enter(run, program_line());
    ASSERT_TRUE(shown_after(run, from, kPromptA)) << test.name << printable(run.screen);
    type(run, "1 -3 2\n");
    ASSERT_TRUE(shown_after(run, from, kPausePrompt)) << test.name << printable(run.screen);
    ASSERT_TRUE(eventually([&] { return in_key_mode(run); })) << test.name;
    const pid_t program = child_of(run.program);
    ASSERT_GT(program, 0) << test.name;

    from = run.screen.size();
    if (test.stop_by_signal) {
      kill(program, SIGSTOP);
    } else {
      type(run, "\x1a");
    }
    ASSERT_TRUE(shown_after(run, from, "Stopped")) << test.name << printable(run.screen);
    ASSERT_TRUE(shown_after(run, from, kShellPrompt)) << test.name << printable(run.screen);

    from = enter(run, test.then);
    if (test.ends) {
      EXPECT_TRUE(eventually([&] { return state_of(program) == 'Z' || kill(program, 0) != 0; }))
          << test.name << ": still there, state " << state_of(program) << printable(run.screen);
      // Ended by the shell's SIGTERM: the zombie's wait status says so, or,
      // once the shell has reaped it, the shell does.
      const int status = zombie_status(program);
      if (status >= 0) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
            << test.name << ": wait status " << status;
      } else {
        enter(run, "jobs");  // a reaped job's end is told at the next command
        EXPECT_TRUE(shown_after(run, from, "Terminated")) << test.name << printable(run.screen);
      }
      expect_same_settings(shell_settings, settings_of(run), test.name);
      // The shell may not have reaped the job yet, and would then refuse to
      // exit over it: the run's end kills it instead.
      continue;
    } else {
      const std::size_t resumed = from;
      ASSERT_TRUE(shown_after(run, from, kPausePrompt))
          << test.name << ": no prompt again" << printable(run.screen.substr(from));
      ASSERT_TRUE(eventually([&] { return in_key_mode(run); })) << test.name << ": no key mode";
      from = run.screen.size();
      type(run, "k");
      ASSERT_TRUE(shown_after(run, from, kShellPrompt)) << test.name << printable(run.screen);
      EXPECT_EQ(run.screen.find(kPausePrompt, run.screen.find(kPausePrompt, resumed) + 1),
                std::string::npos)
          << test.name << ": the prompt shown twice" << printable(run.screen.substr(resumed));
      from = enter(run, "echo status=$?");
      EXPECT_TRUE(shown_after(run, from, "status=0\r\n"))
          << test.name << printable(run.screen.substr(from));
      expect_same_settings(shell_settings, settings_of(run), test.name);
    }
    type(run, "exit\n");
    EXPECT_EQ(finish(run), 0) << test.name;
  }
}

// Started in the background with SIGTTIN and SIGTTOU ignored, the program
// could change the terminal under the shell: it must neither do so nor wait.
// The two command lines typed while it runs reach the shell, none swallowed
// by a flush of the terminal's input.
TEST(Terminal, LeavesTheTerminalToTheShellFromTheBackground) {
  TerminalRun run;
  start_shell(run);
  ASSERT_GT(run.program, 0);
  ASSERT_TRUE(shown_after(run, 0, kShellPrompt)) << printable(run.screen);
  const termios shell_settings = settings_of(run);
  // `wait` keeps the shell from reading the next lines until the run is over.
  const std::size_t from = enter(run, "(trap '' TTIN TTOU; exec " + program_line() + ") & wait");
  type(run, "echo first-$((1 + 1))\n");
  type(run, "echo second-$((2 + 2))\n");
  ASSERT_TRUE(shown_after(run, from, "second-4\r\n")) << printable(run.screen.substr(from));
  EXPECT_NE(run.screen.find("first-2\r\n", from), std::string::npos)
      << printable(run.screen.substr(from));
  EXPECT_EQ(run.screen.find(kPausePrompt, from), std::string::npos)
      << printable(run.screen.substr(from));
  expect_same_settings(shell_settings, settings_of(run), "after the background run");
  type(run, "exit\n");
  EXPECT_EQ(finish(run), 0);
}

}  // namespace
}  // namespace kwadratowa::testing
