// The pause on POSIX systems. There is no command processor to ask for one,
// and running a program found through PATH would run whatever an attacker put
// there, so the program waits for the key itself.

// sigaction, sigprocmask and sigset_t are POSIX: only <signal.h> declares them.
#include <signal.h>  // NOLINT(modernize-deprecated-headers)
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>

#include "key_wait.hpp"

namespace kwadratowa {

namespace {

constexpr std::string_view kPrompt = "Nacisnij dowolny klawisz, aby kontynuowac . . . ";

// Signals that end the program: the terminal is restored before they do.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// The last signal caught during the pause, 0 when none is waiting.
volatile std::sig_atomic_t caught_signal = 0;

extern "C" void record_signal(int signal_number) { caught_signal = signal_number; }

// What the pause changed about signals, to be put back afterwards.
struct SignalState {
  sigset_t old_mask;                                // the mask before the pause
  struct sigaction old_ending[kEndingSignalCount];  // dispositions of kEndingSignals
  bool caught[kEndingSignalCount];                  // whether the pause installed its handler
  struct sigaction old_stop;                        // disposition of SIGTSTP
};

int set_terminal(const termios& settings) {
  int result;
  do {
    // TCSAFLUSH also discards keys typed before the settings change.
    result = tcsetattr(STDIN_FILENO, TCSAFLUSH, &settings);
  } while (result != 0 && errno == EINTR);
  return result;
}

// One key at a time, unechoed; signal keys (Ctrl-C, Ctrl-Z) still work.
int set_key_mode(const termios& saved) {
  termios key_mode = saved;
  // Non-canonical: a key is available at once, not after Enter. No echo.
  key_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // A read returns after one byte, with no timer.
  key_mode.c_cc[VMIN] = 1;
  key_mode.c_cc[VTIME] = 0;
  return set_terminal(key_mode);
}

sigset_t pause_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal_number : kEndingSignals) {
    sigaddset(&signals, signal_number);
  }
  sigaddset(&signals, SIGTSTP);
  return signals;
}

void install_handler(int signal_number, struct sigaction* old) {
  struct sigaction handler {};
  handler.sa_handler = record_signal;
  sigemptyset(&handler.sa_mask);
  handler.sa_flags = 0;  // no SA_RESTART: the wait must wake up
  sigaction(signal_number, &handler, old);
}

// Blocks the pause's signals (they are let in only while waiting) and records
// them in `caught_signal`. A signal the program ignores stays ignored.
void catch_signals(SignalState& state) {
  const sigset_t signals = pause_signals();
  sigprocmask(SIG_BLOCK, &signals, &state.old_mask);
  for (int i = 0; i < kEndingSignalCount; ++i) {
    sigaction(kEndingSignals[i], nullptr, &state.old_ending[i]);
    state.caught[i] = state.old_ending[i].sa_handler != SIG_IGN;
    if (state.caught[i]) {
      install_handler(kEndingSignals[i], nullptr);
    }
  }
  install_handler(SIGTSTP, &state.old_stop);
}

void release_signals(const SignalState& state) {
  for (int i = 0; i < kEndingSignalCount; ++i) {
    if (state.caught[i]) {
      sigaction(kEndingSignals[i], &state.old_ending[i], nullptr);
    }
  }
  sigaction(SIGTSTP, &state.old_stop, nullptr);
  sigprocmask(SIG_SETMASK, &state.old_mask, nullptr);
}

// Ctrl-Z: stops the program with the terminal as it was before the pause,
// and returns once the program is continued.
void stop_here(const SignalState& state) {
  struct sigaction ours;
  sigaction(SIGTSTP, &state.old_stop, &ours);
  // raise() fails only for a signal number the system lacks.
  static_cast<void>(raise(SIGTSTP));
  sigset_t stop_signal;
  sigemptyset(&stop_signal);
  sigaddset(&stop_signal, SIGTSTP);
  // Unblocking delivers the pending stop; the program halts here until SIGCONT.
  sigprocmask(SIG_UNBLOCK, &stop_signal, nullptr);
  sigprocmask(SIG_BLOCK, &stop_signal, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

// Ends the program by `signal_number` as if the pause had never caught it.
void die_of(int signal_number, const SignalState& state) {
  release_signals(state);
  static_cast<void>(raise(signal_number));
}

// Waits, with the pause's signals let in, until standard input has a byte or
// a signal arrives. Returns false when standard input cannot be waited on.
bool wait_for_input(const SignalState& state) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(STDIN_FILENO, &readable);
  const int ready =
      pselect(STDIN_FILENO + 1, &readable, nullptr, nullptr, nullptr, &state.old_mask);
  if (ready > 0) {
    return true;
  }
  return ready < 0 && errno == EINTR;
}

// Returns once a key was read, standard input ended or failed, or a signal
// asked the program to end (then with the signal's number).
int read_one_key(const termios& saved, const SignalState& state) {
  for (;;) {
    const int signal_number = caught_signal;
    caught_signal = 0;
    if (signal_number == SIGTSTP) {
      set_terminal(saved);
      stop_here(state);
      set_key_mode(saved);
      continue;
    }
    if (signal_number != 0) {
      return signal_number;
    }
    if (!wait_for_input(state)) {
      return 0;
    }
    if (caught_signal != 0) {
      continue;
    }
    char key;
    const ssize_t count = read(STDIN_FILENO, &key, 1);
    if (count >= 0 || errno != EINTR) {
      return 0;  // a key, the end of input, or an error: the wait is over
    }
  }
}

}  // namespace

void wait_for_key(Output& output) {
  if (isatty(STDIN_FILENO) == 0) {
    return;  // nobody at a keyboard to wait for
  }
  termios saved;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) {
    return;
  }
  write_text(output, kPrompt);
  flush_output(output);

  SignalState state;
  catch_signals(state);
  if (set_key_mode(saved) != 0) {
    release_signals(state);
    return;
  }
  const int ending_signal = read_one_key(saved, state);
  set_terminal(saved);
  if (ending_signal != 0) {
    die_of(ending_signal, state);
  }
  release_signals(state);
  write_text(output, "\n");
}

}  // namespace kwadratowa
