// The program on a terminal, as a user at an interactive shell meets it: a
// pseudo-terminal of its own, a stand-in shell that puts it in the
// foreground, keys typed on the other side, the screen read back.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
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
                                  "2\n" + kReport + kPausePrompt + "\n"));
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

}  // namespace
}  // namespace kwadratowa::testing
