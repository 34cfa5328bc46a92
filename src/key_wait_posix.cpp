// The pause on POSIX systems. There is no command processor to ask for one,
// and running a program found through PATH would run whatever an attacker put
// there, so the program waits for the key itself.
//
// The terminal is the user's: every way the pause can end or be stopped puts
// its settings back, and a run that is not in the terminal's foreground
// process group never changes them.

// sigaction, sigprocmask and sigset_t are POSIX: only <signal.h> declares them.
#include <signal.h>  // NOLINT(modernize-deprecated-headers)
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <string_view>

#include "key_wait.hpp"

namespace kwadratowa {

namespace {

constexpr std::string_view kPrompt = "Nacisnij dowolny klawisz, aby kontynuowac . . . ";

// The signals whose default action ends the process and that a program can
// catch, as this platform's headers define them: each puts the terminal back
// before it ends the run. Left out: SIGKILL and SIGSTOP, which cannot be
// caught; SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP and SIGABRT, which come
// from a fault in the program itself; SIGPIPE and SIGXFSZ, which the run
// ignores from its start. SIGPOLL is Linux's SIGIO; the BSDs' SIGIO is
// ignored by default and has no SIGPOLL name. The real-time signals end the
// process too (see is_ending_signal).
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
#if defined(SIGVTALRM)
    SIGVTALRM,
#endif
#if defined(SIGPROF)
    SIGPROF,
#endif
#if defined(SIGXCPU)
    SIGXCPU,
#endif
#if defined(SIGPOLL)
    SIGPOLL,
#endif
#if defined(SIGPWR)
    SIGPWR,
#endif
#if defined(SIGSYS)
    SIGSYS,
#endif
#if defined(SIGSTKFLT)
    SIGSTKFLT,
#endif
#if defined(SIGEMT)
    SIGEMT,
#endif
#if defined(SIGLOST)
    SIGLOST,
#endif
};

bool is_ending_signal(int signal_number) {
  if (std::any_of(std::begin(kEndingSignals), std::end(kEndingSignals),
                  [signal_number](int listed) { return listed == signal_number; })) {
    return true;
  }
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  return signal_number >= SIGRTMIN && signal_number <= SIGRTMAX;
#else
  return false;
#endif
}

// What the signal handlers saw; each handler only records.
volatile std::sig_atomic_t ending_signal = 0;  // the last ending signal caught, 0 while none
volatile std::sig_atomic_t stop_asked = 0;     // SIGTSTP came: Ctrl-Z, or a kill
volatile std::sig_atomic_t continued = 0;      // SIGCONT came: the run goes on after a stop

extern "C" void record_signal(int signal_number) {
  if (signal_number == SIGTSTP) {
    stop_asked = 1;
  } else if (signal_number == SIGCONT) {
    continued = 1;
  } else {
    ending_signal = signal_number;
  }
}

// What the pause changed about signals, to be put back afterwards.
struct SignalState {
  sigset_t old_mask;                   // the mask before the pause
  struct sigaction old_actions[NSIG];  // dispositions before the pause, by signal number
  bool caught[NSIG];                   // whether the pause installed its handler for it
};

// The terminal as the pause found it, and what the pause did to it.
struct TerminalState {
  termios saved;          // its settings before the pause
  bool key_mode = false;  // the pause's settings are in force and must be undone
  bool prompted = false;  // the pause's prompt is on the screen
};

// ---- The terminal --------------------------------------------------------------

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

// Whether the run is in the terminal's foreground process group. A terminal
// that is not the run's controlling terminal has no job control to obey.
bool in_foreground() {
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  return foreground < 0 || foreground == getpgrp();
}

// Whether a change of the terminal's settings from the background would go
// through instead of stopping the run: SIGTTOU ignored or blocked.
bool background_changes_go_through() {
  struct sigaction action;
  sigset_t blocked;
  sigaction(SIGTTOU, nullptr, &action);
  sigprocmask(SIG_BLOCK, nullptr, &blocked);
  return action.sa_handler == SIG_IGN || sigismember(&blocked, SIGTTOU) == 1;
}

// Puts the settings back, but only from the foreground: in the background
// the terminal is the shell's, which has set it as it wants.
void restore_terminal(TerminalState& terminal) {
  if (terminal.key_mode && in_foreground()) {
    set_terminal(terminal.saved);
    terminal.key_mode = false;
  }
}

// ---- Signals -------------------------------------------------------------------

void install_handler(int signal_number) {
  struct sigaction handler {};
  handler.sa_handler = record_signal;
  sigemptyset(&handler.sa_mask);
  handler.sa_flags = 0;  // no SA_RESTART: the wait must wake up
  sigaction(signal_number, &handler, nullptr);
}

// The ending signals and SIGTSTP, each caught unless the run was started with
// it ignored: then it stays ignored. SIGCONT is caught too. All of them are
// blocked, and so only let in while the pause waits: a signal that comes
// between two steps waits for the wait instead of slipping past it.
void catch_signals(SignalState& state) {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    state.caught[signal_number] = false;
    if (!is_ending_signal(signal_number) && signal_number != SIGTSTP && signal_number != SIGCONT) {
      continue;
    }
    struct sigaction& old = state.old_actions[signal_number];
    if (sigaction(signal_number, nullptr, &old) != 0 ||
        (old.sa_handler == SIG_IGN && signal_number != SIGCONT)) {
      continue;
    }
    sigaddset(&blocked, signal_number);
    state.caught[signal_number] = true;
  }
  sigprocmask(SIG_BLOCK, &blocked, &state.old_mask);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (state.caught[signal_number]) {
      install_handler(signal_number);
    }
  }
}

// Forgets a SIGCONT that waits, blocked: the set-up in hand answers it.
// Setting a pending signal to be ignored discards it; the run goes on all
// the same, since continuing a stopped process does not depend on it.
void forget_continue() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGCONT, &ignore, nullptr);
  install_handler(SIGCONT);
  continued = 0;
}

void release_signals(const SignalState& state) {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (state.caught[signal_number]) {
      sigaction(signal_number, &state.old_actions[signal_number], nullptr);
    }
  }
  sigprocmask(SIG_SETMASK, &state.old_mask, nullptr);
}

// An ending signal that arrived while the run was stopped (a shell's
// `kill %1` sends SIGTERM, then SIGCONT) and waits, blocked; 0 when none.
int pending_ending_signal(const SignalState& state) {
  sigset_t pending;
  sigpending(&pending);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (state.caught[signal_number] && is_ending_signal(signal_number) &&
        sigismember(&pending, signal_number) == 1) {
      return signal_number;
    }
  }
  return 0;
}

// Stops the run as SIGTSTP does by default, and returns once it is continued.
void stop_here(const SignalState& state) {
  struct sigaction ours;
  sigaction(SIGTSTP, &state.old_actions[SIGTSTP], &ours);
  // raise() fails only for a signal number the system lacks.
  static_cast<void>(raise(SIGTSTP));
  sigset_t stop_signal;
  sigemptyset(&stop_signal);
  sigaddset(&stop_signal, SIGTSTP);
  // Unblocking delivers the pending stop; the run halts here until SIGCONT.
  sigprocmask(SIG_UNBLOCK, &stop_signal, nullptr);
  sigprocmask(SIG_BLOCK, &stop_signal, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

// Ends the run by `signal_number` as if the pause had never caught it.
void die_of(int signal_number, const SignalState& state) {
  release_signals(state);
  // Unblocked, a pending signal has already ended the run; else it comes now.
  static_cast<void>(raise(signal_number));
}

// ---- The wait --------------------------------------------------------------------

// Sets the key mode and shows the prompt, at the start and again after every
// stop. In the background the change of settings stops the run (SIGTTOU) until
// the shell brings it to the foreground; where it would go through instead,
// the pause neither changes the terminal nor waits, and returns false.
bool set_up_wait(TerminalState& terminal, Output& output) {
  if (!in_foreground() && background_changes_go_through()) {
    return false;
  }
  if (set_key_mode(terminal.saved) != 0) {
    return false;
  }
  terminal.key_mode = true;
  // A stop that falls between the change of settings and this line goes
  // unanswered (the key mode is not set again); one that falls later is
  // answered at the wait.
  forget_continue();
  write_text(output, kPrompt);
  flush_output(output);
  terminal.prompted = true;
  return true;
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

// Returns once a key was read, standard input ended or failed, or the pause
// cannot wait (0), or when a signal asked the run to end (its number). A
// signal is acted on before anything touches the terminal again.
int read_one_key(TerminalState& terminal, const SignalState& state, Output& output) {
  bool set_up = false;  // the key mode and the prompt are in place
  for (;;) {
    if (ending_signal != 0) {
      return ending_signal;
    }
    if (stop_asked != 0) {
      stop_asked = 0;
      restore_terminal(terminal);
      stop_here(state);
      set_up = false;
    }
    if (continued != 0) {
      set_up = false;
    }
    if (!set_up) {
      if (const int pending = pending_ending_signal(state); pending != 0) {
        return pending;
      }
      if (!set_up_wait(terminal, output)) {
        return 0;
      }
      set_up = true;
    }
    if (!wait_for_input(state)) {
      return 0;
    }
    if (ending_signal != 0 || stop_asked != 0 || continued != 0) {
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
  TerminalState terminal;
  if (tcgetattr(STDIN_FILENO, &terminal.saved) != 0) {
    return;
  }
  SignalState state;
  catch_signals(state);
  const int signal_number = read_one_key(terminal, state, output);
  restore_terminal(terminal);
  if (signal_number != 0) {
    die_of(signal_number, state);
  }
  release_signals(state);
  if (terminal.prompted) {
    write_text(output, "\n");  // the next line of the screen is the shell's
  }
}

}  // namespace kwadratowa
