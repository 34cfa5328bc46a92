// The program on a terminal, as a user at an interactive shell meets it: a
// pseudo-terminal of its own, a stand-in shell that puts it in the
// foreground, keys typed on the other side, the screen read back.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "environment.hpp"
#include "printable.hpp"
#include "program_cases.hpp"
#include "pseudo_terminal.hpp"
#include "run_program.hpp"

namespace kwadratowa::testing {
namespace {

// The state letter of a /proc stat file: 'T' when stopped, '?' when unread.
char state_in(const std::string& stat_path) {
  std::ifstream stat(stat_path);
  std::string line;
  std::getline(stat, line);
  const std::size_t after_name = line.rfind(')');
  return after_name == std::string::npos || after_name + 2 >= line.size() ? '?'
                                                                          : line[after_name + 2];
}

// The process state letter from /proc, its main thread's.
char state_of(pid_t pid) { return state_in("/proc/" + std::to_string(pid) + "/stat"); }

// The state letters of every thread of the process, one each.
//
// The shell learns that a job has stopped or ended from the kernel, which
// tells it only once every thread of the process has: a stop signal stops a
// process one thread at a time, the last to stop tells the parent, and the
// leader of a process whose other threads outlive it stays a zombie that no
// wait can reap until they are gone. Until then the shell still has the job
// running, so that `fg` sends it no SIGCONT, `kill %1` sends it SIGTERM
// alone, which then waits for ever on the stopped process, and `jobs` calls
// an ended job running. A program behind qemu-user is two threads, the
// emulator's own second one woken to stop, or to end, after the program's
// has; on a busy machine it takes milliseconds. So the steps below watch
// every thread, and never the main thread's letter alone.
std::string thread_states(pid_t pid) {
  std::string states;
  std::error_code error;  // the process may end meanwhile: then fewer letters, or none
  for (const auto& thread :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    states += state_in((thread.path() / "stat").string());
  }
  return states;
}

// Whether the process is stopped, every thread of it.
bool is_stopped(pid_t pid) {
  const std::string states = thread_states(pid);
  return !states.empty() && states.find_first_not_of('T') == std::string::npos;
}

// Whether the process has ended, every thread of it: reaped, or a zombie
// (Z, or X as it goes) that its parent may now reap.
bool has_ended(pid_t pid) {
  return kill(pid, 0) != 0 || thread_states(pid).find_first_not_of("ZX") == std::string::npos;
}

// How often the process has given up the processor of its own accord: to
// sleep in a wait, or to stop. /proc counts it for the main thread.
long switches_of(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const std::string key = "voluntary_ctxt_switches:";
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return -1;
}

// Whether this system shows its processes in /proc as Linux does: the state
// letter and the count of waits that the stop and job-control tests watch
// the program by. macOS and the BSDs have no such /proc; there those tests
// are skipped, saying why. Asked of the parent, a process that qemu-user
// does not stand in for as it does for the test's own /proc/self.
bool has_linux_proc() { return state_of(getppid()) != '?' && switches_of(getppid()) >= 0; }
const char kNoLinuxProc[] =
    "this system has no Linux /proc, where the test reads whether the program is "
    "stopped, asleep or ended";

// Whether the program runs behind an emulator (qemu-user).
bool emulated() { return program_command().size() > 1; }

// Natively a run takes milliseconds: a wait that sees nothing new for three
// seconds, or lasts ten, has failed. An emulator keeps the hang limit.
void set_wait_limits() {
  wait_limits() =
      emulated() ? WaitLimits{} : WaitLimits{std::chrono::seconds(10), std::chrono::seconds(3)};
}

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override { set_wait_limits(); }
};

TEST_F(Terminal, ShowsEachPromptBeforeWaitingAndPausesForOneKey) {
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
  start_on_terminal(
      run, program_command(),
      {"PATH=" + std::string(directory) + ":" + environment_variable("PATH").value_or("")},
      directory);
  ASSERT_GT(run.program, 0);
  const termios before = settings_of(run);

  ASSERT_TRUE(wait_for_screen(run, on_screen(kBanner) + kPromptA))
      << printable(run.screen) << " " << kTextsAreIn;
  type(run, "1\n");
  ASSERT_TRUE(wait_for_screen(run, kPromptB)) << printable(run.screen) << " " << kTextsAreIn;
  type(run, "-3\n");
  ASSERT_TRUE(wait_for_screen(run, kPromptC)) << printable(run.screen) << " " << kTextsAreIn;
  type(run, "2\n");
  ASSERT_TRUE(wait_for_screen(run, kPausePrompt)) << printable(run.screen) << " " << kTextsAreIn;

  // The pause waits in key mode, with nothing echoed, until a key comes.
  EXPECT_TRUE(eventually([&] { return in_key_mode(run); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(still_running(run));
  type(run, "k");

  EXPECT_EQ(finish(run), 0);
  EXPECT_EQ(run.screen, on_screen(kBanner + kPromptA + "1\n" + kPromptB + "-3\n" + kPromptC +
                                  "2\n" + kExampleReport + kPausePrompt + "\n"))
      << kTextsAreIn;
  expect_same_settings(before, settings_of(run), "after the key");
  EXPECT_NE(access(marker.c_str(), F_OK), 0) << "a PAUSE program was run";
  std::filesystem::remove_all(directory);
}

TEST_F(Terminal, AnswersOnOneLineAndDiscardsKeysTypedBeforeThePause) {
  TerminalRun run;
  start_on_terminal(run, program_command());
  ASSERT_GT(run.program, 0);
  const termios before = settings_of(run);
  ASSERT_TRUE(wait_for_screen(run, kPromptA)) << printable(run.screen) << " " << kTextsAreIn;
  // "zzz" is typed before the pause's prompt is shown: it is no answer to it.
  type(run, "1 -3 2\nzzz");
  ASSERT_TRUE(wait_for_screen(run, kPausePrompt)) << printable(run.screen) << " " << kTextsAreIn;
  EXPECT_TRUE(eventually([&] { return in_key_mode(run); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(still_running(run));
  type(run, " ");
  EXPECT_EQ(finish(run), 0);
  // The terminal echoes "zzz" whenever it arrives, among the program's output.
  const std::size_t echo = run.screen.find("zzz");
  ASSERT_NE(echo, std::string::npos) << printable(run.screen) << " " << kTextsAreIn;
  run.screen.erase(echo, 3);
  EXPECT_EQ(run.screen, on_screen(kBanner + kPromptA + "1 -3 2\n" + kPromptB + kPromptC +
                                  kExampleReport + kPausePrompt + "\n"))
      << kTextsAreIn;
  expect_same_settings(before, settings_of(run), "after the key");
}

// The run brought from its start to the pause: the answers typed at the
// first prompt, then the pause's prompt shown and the key mode set. Looks
// only at what the screen shows from `from` on.
void bring_to_pause(TerminalRun& run, std::size_t from, const std::string& name) {
  ASSERT_TRUE(wait_until_shown(run,
                               [&](const std::string& screen) {
                                 return screen.find(kPromptA, std::min(from, screen.size())) !=
                                        std::string::npos;
                               }))
      << name << printable(run.screen.substr(std::min(from, run.screen.size()))) << " "
      << kTextsAreIn;
  type(run, "1 -3 2\n");
  ASSERT_TRUE(wait_until_shown(run,
                               [&](const std::string& screen) {
                                 return screen.find(kPausePrompt, std::min(from, screen.size())) !=
                                        std::string::npos;
                               }))
      << name << printable(run.screen.substr(std::min(from, run.screen.size()))) << " "
      << kTextsAreIn;
  ASSERT_TRUE(eventually([&] { return in_key_mode(run); })) << name << ": no key mode";
}

// A signal that ends the program during the pause leaves the terminal as it
// was, and the program still dies of that signal.
TEST_F(Terminal, RestoresTheTerminalWhenASignalEndsThePause) {
  struct SignalCase {
    int signal_number;  // the signal that ends the program
    std::string keys;   // typed to raise it; empty: sent with kill()
  };
  std::vector<SignalCase> cases = {
      {SIGINT, "\x03"}, {SIGQUIT, "\x1c"}, {SIGINT, ""},  {SIGTERM, ""}, {SIGHUP, ""},
      {SIGQUIT, ""},    {SIGUSR1, ""},     {SIGUSR2, ""}, {SIGALRM, ""}, {SIGVTALRM, ""},
      {SIGPROF, ""},    {SIGXCPU, ""},     {SIGSYS, ""},
  };
  // Linux's own signals; macOS and the BSDs have none of them (their SIGIO
  // is ignored by default, and they have no real-time signals).
#if defined(SIGPOLL)
  cases.push_back({SIGPOLL, ""});
#endif
#if defined(SIGPWR)
  cases.push_back({SIGPWR, ""});
#endif
#if defined(SIGSTKFLT)
  cases.push_back({SIGSTKFLT, ""});
#endif
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  cases.push_back({SIGRTMIN, ""});
  // qemu-user keeps the host's last two real-time signals for itself and can
  // deliver neither of the program's last two: under it the last one tried
  // is the highest it can carry.
  cases.push_back({emulated() ? SIGRTMAX - 2 : SIGRTMAX, ""});
#endif
  for (const SignalCase& test : cases) {
    const std::string name = std::string(strsignal(test.signal_number)) + " (" +
                             std::to_string(test.signal_number) + ")" +
                             (test.keys.empty() ? " sent" : " typed");
    TerminalRun run;
    start_on_terminal(run, program_command());
    ASSERT_GT(run.program, 0) << name;
    const termios before = settings_of(run);
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(run, 0, name));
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
TEST_F(Terminal, LeavesAnIgnoredSignalIgnoredDuringThePause) {
  std::vector<std::string> command = {"/bin/sh", "-c", "trap '' INT; exec \"$0\" \"$@\""};
  for (const std::string& word : program_command()) command.push_back(word);
  TerminalRun run;
  start_on_terminal(run, command);
  ASSERT_GT(run.program, 0);
  ASSERT_NO_FATAL_FAILURE(bring_to_pause(run, 0, "trap '' INT"));
  type(run, "\x03");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(still_running(run)) << "Ctrl-C ended the pause";
  type(run, " ");
  EXPECT_EQ(finish(run), 0);
}

// Ctrl-Z stops the program with the terminal as it was; once continued, the
// pause waits again in key mode.
TEST_F(Terminal, StopsWithTheTerminalRestoredAndWaitsAgainWhenContinued) {
  if (!has_linux_proc()) GTEST_SKIP() << kNoLinuxProc;
  TerminalRun run;
  start_on_terminal(run, program_command());
  ASSERT_GT(run.program, 0);
  const termios before = settings_of(run);
  ASSERT_NO_FATAL_FAILURE(bring_to_pause(run, 0, "Ctrl-Z"));

  type(run, "\x1a");
  ASSERT_TRUE(eventually([&] { return is_stopped(run.program); }))
      << "not stopped: threads in states " << thread_states(run.program);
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

// The shells a row runs in. Bash puts its own settings back when a job
// stops or a signal ends it, which hides a pause that leaves the terminal
// changed; dash does not. With `none`, no shell: the program leads a session
// of its own on the terminal, as under tmux new-session or xterm -e.
enum class Shell { kBash, kDash, kNone };

// An interactive shell with job control on the pseudo-terminal, as a user's
// shell is: a prompt of its own, and no line editing (the terminal echoes
// what is typed), so that the screen holds only what the shell and the
// program write.
void start_shell(TerminalRun& run, Shell shell) {
  const std::vector<std::string> environment = {std::string("PS1=") + kShellPrompt,
                                                "HISTFILE=/dev/null", "ENV="};
  if (shell == Shell::kBash) {
    start_on_terminal(run, {"bash", "--norc", "--noprofile", "--noediting", "-i"}, environment);
  } else {
    start_on_terminal(run, {"dash", "-i"}, environment);
  }
}

// The program's command as words typed at a shell.
std::string program_line() {
  std::string line;
  for (const std::string& word : program_command()) {
    line += (line.empty() ? "'" : " '") + word + "'";
  }
  return line;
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
  if (pid <= 0 || after_name == std::string::npos || state_of(pid) != 'Z' || !has_ended(pid)) {
    return -1;
  }
  // The fields after the name, from the state (the third) on; the wait status is the 52nd.
  std::istringstream fields(line.substr(after_name + 2));
  std::string field;
  for (int number = 3; number <= 52 && fields >> field; ++number) {
  }
  return fields ? std::stoi(field) : -1;
}

// One thing the user does, or one thing that must then hold.
struct Step {
  enum Kind {
    kKeys,     // type `text`
    kLine,     // once the shell shows its prompt, type `text` and a newline
    kPrompt,   // the shell shows its prompt again
    kWait,     // let `count` milliseconds pass
    kSend,     // send `signal_number` to the program `count` times, as kill(1) from elsewhere
    kShown,    // `text` appears on the screen
    kAsleep,   // the program has woken since the last thing the user did, and waits again
    kStopped,  // the program has stopped, every thread, since the last thing the user did
    kEnded,    // the program has ended, every thread
    kKeyMode,  // the terminal is in the pause's key mode
    kShells,   // the terminal has the shell's own settings
  } kind;
  std::string text;
  int signal_number = 0;
  int count = 1;
};

Step keys(std::string text) { return {Step::kKeys, std::move(text)}; }
Step line(std::string text) { return {Step::kLine, std::move(text)}; }
Step send(int signal_number, int count = 1) { return {Step::kSend, "", signal_number, count}; }
Step shown(std::string text) { return {Step::kShown, std::move(text)}; }
const Step kAsleep{Step::kAsleep, ""};
const Step kStopped{Step::kStopped, ""};
const Step kEnded{Step::kEnded, ""};
const Step kKeyMode{Step::kKeyMode, ""};
const Step kShells{Step::kShells, ""};
const Step kPrompt{Step::kPrompt, ""};
Step wait_ms(int milliseconds) { return {Step::kWait, "", 0, milliseconds}; }

using Steps = std::vector<Step>;

const std::string kEchoStatus = "echo status=$?";
const std::string kCtrlZ = "\x1a";

// A user's sequence at the pause and what must hold after it: how the run
// ended, the pause's prompt shown `prompts` times, and
// the terminal with the shell's settings again.
struct JobCase {
  std::string name;         // what the user does
  Shell shell;              // where
  std::string start;        // the command line; "%" stands for the program
  bool to_pause;            // bring_to_pause() first; else the steps take it there
  std::vector<Step> steps;  // what the user does, and what must hold on the way
  int status;               // how it ended: 128 + signal, or its exit status
  int prompts;              // how often the pause's prompt appears
};

std::vector<Step> operator+(std::vector<Step> first, const std::vector<Step>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// Stopped at the pause by Ctrl-Z, then sent on in the background with `bg`:
// there the pause waits to be stopped again, wanting the terminal (SIGTTOU).
const std::vector<Step> kCtrlZThenBg = {keys(kCtrlZ), kStopped,   shown("Stopped"),
                                        kShells,      line("bg"), kStopped};
// The run ended from the shell; `jobs` makes the shell tell how.
const std::vector<Step> kKilled = {line("kill %1"), kEnded, line("jobs")};
// The run brought back with `fg` and a key pressed.
const std::vector<Step> kFgAndKey = {line("fg"), kKeyMode, keys("k"), line(kEchoStatus)};
const std::string kBlockTerm =
    "perl -MPOSIX -e 'sigprocmask(SIG_BLOCK, POSIX::SigSet->new(SIGTERM)); exec @ARGV' %";
// The terminal left non-blocking (O_NONBLOCK), as another program can leave
// it: the flag is the open terminal's, which the program shares.
const std::string kNonBlocking =
    "perl -MFcntl -e 'fcntl(STDIN, F_SETFL, fcntl(STDIN, F_GETFL, 0) | O_NONBLOCK) or die; "
    "exec @ARGV' %";
const std::string kOrderFile = "/tmp/kwadratowa-order-$$";  // the shell's pid makes it the row's
const std::string kWriteFailed = "kwadratowa: writing standard output failed\r\n";
// The example's whole run on the screen, the answers typed on one line at
// the first prompt: the report before the pause's prompt.
const std::string kExampleOnScreen = on_screen(kBanner + kPromptA) + "1 -3 2\r\n" +
                                     on_screen(kPromptB + kPromptC + kExampleReport + kPausePrompt);

const std::vector<JobCase> kJobCases = {
    // Stopped at the pause, and then ended or brought back.
    {"Ctrl-Z, then kill %1", Shell::kBash, "%", true,
     Steps{keys(kCtrlZ), kStopped, shown("Stopped"), kShells} + kKilled, 128 + SIGTERM, 1},
    {"Ctrl-Z, then fg", Shell::kBash, "%", true,
     Steps{keys(kCtrlZ), kStopped, shown("Stopped")} + kFgAndKey, 0, 2},
    {"Ctrl-Z at dash, then fg", Shell::kDash, "%", true,
     Steps{keys(kCtrlZ), kStopped, kShells} + kFgAndKey, 0, 2},
    {"SIGSTOP from elsewhere, then fg", Shell::kBash, "%", true,
     Steps{send(SIGSTOP), kStopped, shown("Stopped")} + kFgAndKey, 0, 2},
    {"SIGSTOP from elsewhere, then kill %1", Shell::kBash, "%", true,
     Steps{send(SIGSTOP), kStopped, shown("Stopped")} + kKilled, 128 + SIGTERM, 1},
    // Stopped again in the background, wanting the terminal. `kill` sends
    // SIGTERM and SIGHUP with a SIGCONT, and they end the run at once; SIGINT
    // alone waits for the run to be continued.
    {"Ctrl-Z, bg, then kill %1", Shell::kBash, "%", true, kCtrlZThenBg + kKilled, 128 + SIGTERM, 1},
    {"Ctrl-Z, bg, then kill -HUP %1", Shell::kBash, "%", true,
     kCtrlZThenBg + Steps{line("kill -HUP %1"), kEnded, line("jobs")}, 128 + SIGHUP, 1},
    {"Ctrl-Z, bg, kill -INT %1, then fg", Shell::kBash, "%", true,
     kCtrlZThenBg + Steps{line("kill -INT %1"), line("fg"), kEnded, line(kEchoStatus)},
     128 + SIGINT, 1},
    {"Ctrl-Z, bg, then fg", Shell::kBash, "%", true, kCtrlZThenBg + kFgAndKey, 0, 2},
    // Output held by Ctrl-S at the first prompt, Ctrl-D for an answer: the
    // run is stopped before the pause, which it reaches in the background.
    {"the pause reached in the background, then kill %1", Shell::kBash, "%", false,
     Steps{shown(kPromptA), keys("\x13"), keys("\x04"), kAsleep, keys(kCtrlZ), kStopped,
           shown("Stopped"), line("bg"), kStopped, shown("Miejsca zerowe")} +
         kKilled,
     128 + SIGTERM, 0},
    // The prompt's second write held by Ctrl-S: a kill still ends the run,
    // before Ctrl-Q lets anything out. Ctrl-S waits for the shell's prompt,
    // which it would otherwise hold back.
    {"Ctrl-Z, Ctrl-S, fg, then kill from elsewhere",
     Shell::kBash,
     "%",
     true,
     {keys(kCtrlZ), kStopped, shown("Stopped"), kPrompt, keys("\x13"), line("fg >/dev/null"),
      kAsleep, send(SIGTERM), kEnded, keys("\x11"), line(kEchoStatus)},
     128 + SIGTERM,
     1},
    // No stop, no prompt again.
    {"a stray SIGCONT",
     Shell::kBash,
     "%",
     true,
     {send(SIGCONT), kAsleep, kKeyMode, keys("k"), line(kEchoStatus)},
     0,
     1},
    {"a burst of 50 SIGCONT",
     Shell::kBash,
     "%",
     true,
     {send(SIGCONT, 50), kAsleep, kKeyMode, keys("k"), line(kEchoStatus)},
     0,
     1},
    {"Ctrl-Z three times as the session's leader",
     Shell::kNone,
     "%",
     true,
     {keys(kCtrlZ), kAsleep, keys(kCtrlZ), kAsleep, keys(kCtrlZ), kAsleep, kKeyMode, keys("k")},
     0,
     1},
    // Signals of a fault, sent with kill: the terminal is put back and the
    // run dies of them all the same.
    {"SIGABRT",
     Shell::kDash,
     "%",
     true,
     {send(SIGABRT), kEnded, line(kEchoStatus)},
     128 + SIGABRT,
     1},
    {"SIGSEGV",
     Shell::kDash,
     "%",
     true,
     {send(SIGSEGV), kEnded, line(kEchoStatus)},
     128 + SIGSEGV,
     1},
    {"SIGBUS", Shell::kDash, "%", true, {send(SIGBUS), kEnded, line(kEchoStatus)}, 128 + SIGBUS, 1},
    {"SIGFPE", Shell::kDash, "%", true, {send(SIGFPE), kEnded, line(kEchoStatus)}, 128 + SIGFPE, 1},
    {"SIGILL", Shell::kDash, "%", true, {send(SIGILL), kEnded, line(kEchoStatus)}, 128 + SIGILL, 1},
    {"SIGTRAP",
     Shell::kDash,
     "%",
     true,
     {send(SIGTRAP), kEnded, line(kEchoStatus)},
     128 + SIGTRAP,
     1},
    // A signal blocked at the start stays blocked: the pause goes on waiting.
    {"SIGTERM blocked at the start, then SIGTERM and SIGCONT",
     Shell::kBash,
     kBlockTerm,
     true,
     {send(SIGTERM), send(SIGCONT), kAsleep, kKeyMode, keys("k"), line(kEchoStatus)},
     0,
     1},
    {"SIGTERM blocked at the start, then SIGTERM, Ctrl-Z and fg", Shell::kBash, kBlockTerm, true,
     Steps{send(SIGTERM), keys(kCtrlZ), kStopped, shown("Stopped")} + kFgAndKey, 0, 2},
    // Started in the background where its reads fail or its changes of the
    // settings would go through, the program neither waits nor touches the
    // terminal. The two lines typed meanwhile reach the shell, none swallowed
    // by a flush of the terminal's input.
    {"SIGTTIN and SIGTTOU ignored, in the background",
     Shell::kBash,
     "(trap '' TTIN TTOU; exec %) & wait $!; " + kEchoStatus,
     false,
     {keys("echo first-$((1 + 1))\necho second-$((2 + 2))\n"), shown("second-4\r\n"),
      shown("first-2\r\n")},
     0,
     0},
    {"SIGTTIN alone ignored, in the background",
     Shell::kBash,
     "(trap '' TTIN; exec %) & wait $!; " + kEchoStatus,
     false,
     {keys("echo first-$((1 + 1))\necho second-$((2 + 2))\n"), shown("second-4\r\n"),
      shown("first-2\r\n")},
     0,
     0},
    // Each read waits for its answer on a terminal left non-blocking too, and
    // the screen is the one of a run at a blocking terminal.
    {"answers one by one at a non-blocking terminal",
     Shell::kBash,
     kNonBlocking,
     false,
     {shown(kPromptA), keys("1\n"), shown(kPromptB), keys("-3\n"), shown(kPromptC), keys("2\n"),
      shown(on_screen(kBanner + kPromptA) + "1\r\n" + on_screen(kPromptB) + "-3\r\n" +
            on_screen(kPromptC) + "2\r\n" + on_screen(kExampleReport + kPausePrompt)),
      kKeyMode, keys("k"), line(kEchoStatus)},
     0,
     1},
    // The whole output in its order where the stream holds the report back
    // (a file, a pipe) and the pause writes its prompt straight to the device.
    {"answers at the terminal, the output into a file",
     Shell::kBash,
     "% >" + kOrderFile,
     false,
     {keys("1 -3 2\n"), kKeyMode, keys("k"), line(kEchoStatus),
      line("cat " + kOrderFile + "; rm " + kOrderFile),
      shown(on_screen(kBanner + kPrompts + kExampleReport + kPausePrompt + "\n") + kShellPrompt)},
     0,
     1},
    {"answers at the terminal, the output into a pipe",
     Shell::kBash,
     "% | cat",
     true,
     {shown(kExampleOnScreen), keys("k"), line(kEchoStatus)},
     0,
     1},
    // Standard output refused: its line on standard error at once, and no
    // pause, whose prompt could not ask for the key; so nothing typed after
    // the answers is taken from the shell either.
    {"the output on /dev/full",
     Shell::kBash,
     "% >/dev/full; " + kEchoStatus,
     false,
     {shown(kWriteFailed), keys("1 -3 2\necho typed-$((6 * 7))\n"), kEnded, shown("typed-42\r\n")},
     1,
     0},
    // A file that takes the report and no byte more: the pause's prompt is
    // the write refused.
    {"the output into a file full after the report",
     Shell::kBash,
     "python3 -c 'import os, resource, sys; "
     "resource.setrlimit(resource.RLIMIT_FSIZE, (" +
         std::to_string(kBanner.size() + kPrompts.size() + kExampleReport.size()) +
         ",) * 2); os.execvp(sys.argv[1], sys.argv[1:])' % >" + kOrderFile,
     false,
     {keys("1 -3 2\n"), shown(kWriteFailed), kEnded, line(kEchoStatus),
      line("cat " + kOrderFile + "; rm " + kOrderFile),
      shown(on_screen(kBanner + kPrompts + kExampleReport) + kShellPrompt)},
     1,
     0},
    // head ends after the banner's first line; the next prompt's write fails.
    {"the output into head -n 1",
     Shell::kBash,
     "% | head -n 1",
     false,
     {shown(on_screen(kBanner.substr(0, kBanner.find('\n') + 1))), wait_ms(200), keys("1 -3 2\n"),
      shown(kWriteFailed), kEnded, line("echo status=${PIPESTATUS[0]}")},
     1,
     0},
};

// Keys that send more than one byte, pressed at the pause: the pause takes
// the whole key, and the shell's next command line is exactly what is typed
// after it. A byte of the key left over would stand before that line's first
// word ("[Aecho: command not found").
// A link that splits a key (ssh over a slow line) delivers its first bytes
// alone: those rows type the rest 10 ms later.
struct LongKey {
  std::string name;   // the key
  std::string bytes;  // what the terminal sends for it
  std::string later;  // the rest of it, typed 10 ms after `bytes`
};
const LongKey kLongKeys[] = {
    {"Up arrow", "\x1b[A", ""},
    {"a with ogonek", "\xc4\x85", ""},  // ą in UTF-8
    {"l with stroke", "\xc5\x82", ""},  // ł
    {"F1", "\x1bOP", ""},
    {"F5", "\x1b[15~", ""},
    {"Alt-x", "\x1bx", ""},
    {"Up arrow split after Escape", "\x1b", "[A"},
    {"a with ogonek split in two", "\xc4", "\x85"},
    {"Ctrl-Up split after its parameters", "\x1b[1;5", "A"},
    {"F5 split before its final byte", "\x1b[15", "~"},
    {"F1 of the Linux console split after its brackets", "\x1b[[", "A"},
    // What is typed with the key goes nowhere either, as on the web page.
    {"k with more typed at once", "kjunk", ""},
};

const std::string kAfterTheKey = "echo after-$((6 * 7))";

std::vector<JobCase> all_job_cases() {
  std::vector<JobCase> cases = kJobCases;
  for (const Shell shell : {Shell::kBash, Shell::kDash}) {
    for (const LongKey& key : kLongKeys) {
      const std::string shell_name = shell == Shell::kBash ? "bash" : "dash";
      cases.push_back({key.name + " as the key, in " + shell_name, shell, "%", true,
                       Steps{keys(key.bytes)} +
                           (key.later.empty() ? Steps{} : Steps{wait_ms(10), keys(key.later)}) +
                           Steps{kEnded, line(kAfterTheKey),
                                 shown(std::string(kShellPrompt) + kAfterTheKey +
                                       "\r\nafter-42\r\n" + kShellPrompt),
                                 line(kEchoStatus)},
                       0, 1});
    }
  }
  return cases;
}

// What GoogleTest prints of a row: its name.
void PrintTo(const JobCase& test, std::ostream* out) { *out << test.name; }

std::size_t count_of(const std::string& text, const std::string& screen, std::size_t from) {
  std::size_t count = 0;
  for (std::size_t at = screen.find(text, from); at != std::string::npos;
       at = screen.find(text, at + text.size())) {
    ++count;
  }
  return count;
}

// Carries out one row; every failure names it.
void run_job_case(const JobCase& test) {
  const std::string& name = test.name;
  TerminalRun run;
  std::size_t from = 0;  // where the row's own part of the screen begins
  std::string command_line = test.start;
  command_line.replace(command_line.find('%'), 1, program_line());
  if (test.shell == Shell::kNone) {
    start_as_session_leader(run, program_command());
  } else {
    start_shell(run, test.shell);
  }
  ASSERT_GT(run.program, 0) << name;
  // The row's part of the screen, its last 400 bytes where it is longer.
  const auto tail = [&] {
    const std::size_t start = std::max(from, run.screen.size() > 400 ? run.screen.size() - 400 : 0);
    return printable(run.screen.substr(std::min(start, run.screen.size())), 400);
  };
  const auto at_shell_prompt = [](const std::string& screen) {
    return screen.size() >= std::strlen(kShellPrompt) &&
           screen.compare(screen.size() - std::strlen(kShellPrompt), std::string::npos,
                          kShellPrompt) == 0;
  };
  pid_t program = run.program;
  termios shell_settings = settings_of(run);
  if (test.shell != Shell::kNone) {
    ASSERT_TRUE(wait_until_shown(run, at_shell_prompt)) << name << tail();
    shell_settings = settings_of(run);
    from = run.screen.size();
    type(run, command_line + "\n");
    // A run that does not wait may be over before it is seen; the shell's
    // next prompt tells.
    ASSERT_TRUE(wait_until_shown(run,
                                 [&](const std::string& screen) {
                                   program = child_of(run.program);
                                   return program > 0 ||
                                          (screen.size() > from + command_line.size() &&
                                           at_shell_prompt(screen));
                                 }))
        << name << tail();
  }
  if (test.to_pause) {
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(run, from, name));
  }

  long switches = switches_of(program);  // as the user last did something
  std::size_t line_typed_at = from;      // where the screen ended as the last line was typed
  const std::vector<Step>& steps = test.steps;
  for (std::size_t number = 1; number <= steps.size(); ++number) {
    const Step& step = steps[number - 1];
    const std::string what = name + ", step " + std::to_string(number);
    switch (step.kind) {
      case Step::kKeys:
      case Step::kLine:
        if (step.kind == Step::kLine) {
          ASSERT_TRUE(wait_until_shown(
              run,
              [&](const std::string& screen) {
                return screen.find(kShellPrompt, std::min(line_typed_at, screen.size())) !=
                       std::string::npos;
              }))
              << what << ": no shell prompt" << tail();
          line_typed_at = run.screen.size();
        }
        switches = switches_of(program);
        type(run, step.kind == Step::kLine ? step.text + "\n" : step.text);
        break;
      case Step::kPrompt:
        ASSERT_TRUE(wait_until_shown(run,
                                     [&](const std::string& screen) {
                                       return screen.find(kShellPrompt,
                                                          std::min(line_typed_at, screen.size())) !=
                                              std::string::npos;
                                     }))
            << what << ": no shell prompt" << tail();
        break;
      case Step::kWait:
        std::this_thread::sleep_for(std::chrono::milliseconds(step.count));
        break;
      case Step::kSend:
        switches = switches_of(program);
        for (int i = 0; i < step.count; ++i) {
          kill(program, step.signal_number);
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        break;
      case Step::kShown:
        ASSERT_TRUE(wait_until_shown(
            run,
            [&](const std::string& screen) {
              return screen.find(step.text, std::min(from, screen.size())) != std::string::npos;
            }))
            << what << tail();
        break;
      case Step::kAsleep:
        ASSERT_TRUE(eventually([&] {
          return state_of(program) == 'S' && switches_of(program) > switches;
        })) << what
            << ": state " << state_of(program) << tail();
        break;
      case Step::kStopped:
        ASSERT_TRUE(eventually([&] {
          return is_stopped(program) && switches_of(program) > switches;
        })) << what
            << ": threads in states " << thread_states(program) << tail();
        break;
      case Step::kEnded:
        ASSERT_TRUE(eventually([&] { return has_ended(program); }))
            << what << ": threads in states " << thread_states(program) << tail();
        break;
      case Step::kKeyMode:
        ASSERT_TRUE(eventually([&] { return in_key_mode(run); })) << what << ": no key mode";
        break;
      case Step::kShells:
        expect_same_settings(shell_settings, settings_of(run), what);
        break;
    }
  }

  if (test.shell == Shell::kNone) {
    EXPECT_EQ(finish(run), test.status) << name << tail();
  } else if (const int status = zombie_status(program); status >= 0) {
    EXPECT_EQ(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status), test.status)
        << name << ": the wait status of the program not yet reaped";
  } else {
    // Reaped: `echo status=$?` tells, or for a job that a signal ended, the
    // shell's notice of it.
    const std::string told = "status=" + std::to_string(test.status) + "\r\n";
    const std::string notice = test.status > 128 ? strsignal(test.status - 128) : told;
    EXPECT_TRUE(wait_until_shown(run,
                                 [&](const std::string& screen) {
                                   const std::size_t start = std::min(from, screen.size());
                                   return screen.find(told, start) != std::string::npos ||
                                          screen.find(notice, start) != std::string::npos;
                                 }))
        << name << ": not ended with status " << test.status << tail();
  }
  EXPECT_EQ(count_of(kPausePrompt, run.screen, from), static_cast<std::size_t>(test.prompts))
      << name << ": the pause's prompt shown so often" << tail();
  expect_same_settings(shell_settings, settings_of(run), name + ", at the end");
  // The shell may not have reaped a job, and would then refuse to exit over
  // it: the run's end kills whatever is left.
  if (program > 0 && kill(program, 0) == 0 && state_of(program) != 'Z') kill(program, SIGKILL);
}

// Each row of the table is a test of its own, named after it.
class JobControl : public ::testing::TestWithParam<JobCase> {
 protected:
  void SetUp() override { set_wait_limits(); }
};

TEST_P(JobControl, AtThePause) {
  // Under qemu-user the SIGFPE, SIGILL and SIGSEGV rows would test the
  // emulator, which a kill of one of them can crash. Its helper thread
  // (call_rcu) blocks every signal but those three; its main thread blocks
  // what the program blocks, as the pause does around each wait, and every
  // signal for a moment as it emulates a call that changes the mask. One of
  // the three sent to the process then goes to the helper thread, whose
  // handler expects the emulated processor's thread: qemu dies of SIGSEGV
  // ("Segmentation fault"), the terminal left in the pause's mode. Sent to a
  // program that only blocks and unblocks it in a loop, qemu 7.2 crashes so
  // within a few hundred. The helper thread blocks SIGABRT, SIGBUS and
  // SIGTRAP, which wait for the main thread: those rows run under it too.
  // The native builds run all six fault rows.
  const JobCase& test = GetParam();
  if (!has_linux_proc()) GTEST_SKIP() << kNoLinuxProc;
  if (emulated() && (test.name == "SIGFPE" || test.name == "SIGILL" || test.name == "SIGSEGV")) {
    GTEST_SKIP() << test.name << " sent with kill can crash qemu-user itself";
  }
  run_job_case(test);
}

// "Ctrl-Z, bg, then kill %1" -> "Ctrl_Z_bg_then_kill_1".
std::string test_name_of(const ::testing::TestParamInfo<JobCase>& info) {
  std::string name;
  for (const char ch : info.param.name) {
    if (std::isalnum(static_cast<unsigned char>(ch)) != 0) {
      name += ch;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

INSTANTIATE_TEST_SUITE_P(Terminal, JobControl, ::testing::ValuesIn(all_job_cases()), test_name_of);

}  // namespace
}  // namespace kwadratowa::testing
