// The pause on POSIX systems. There is no command processor to ask for one,
// and running a program found through PATH would run whatever an attacker put
// there, so the program waits for the key itself, the way readpassphrase(3)
// reads a password: the signal handlers only record, the loop acts on what
// they recorded, and after every stop the pause starts again from the top.
//
// The terminal is the user's: every way the pause can end or be stopped puts
// its settings back, and a run that is not in the terminal's foreground
// process group never changes them.
//
// A key is asked for only by the prompt: where standard output has failed
// (a full disk, a reader gone), the pause ends at once, with the line on
// standard error as the last thing the user sees.

// sigaction, sigprocmask and sigset_t are POSIX: only <signal.h> declares them.
#include <signal.h>  // NOLINT(modernize-deprecated-headers)
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string_view>

#include "key_bytes.hpp"
#include "key_wait.hpp"

namespace kwadratowa {

namespace {

// The signals whose default action ends the process and that a program can
// catch, as this platform's headers define them, apart from the faults below.
// Left out: SIGKILL and SIGSTOP, which cannot be caught; SIGPIPE and SIGXFSZ,
// which the run ignores from its start. SIGPOLL is Linux's SIGIO; the BSDs'
// SIGIO is ignored by default and has no SIGPOLL name. The real-time signals
// end the process too (see is_ending_signal). Not covered: glibc keeps
// signals 32 and 33 for itself, below its SIGRTMIN, and its sigaction()
// refuses them; sent with kill, they end the run with the terminal still in
// the pause's mode (the manual page says so).
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,
#if defined(SIGPOLL)
    SIGPOLL,
#endif
#if defined(SIGPWR)
    SIGPWR,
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

// The signals of a fault in the program. Recording one and returning would
// run the faulting instruction again, so their handler ends the run at once.
constexpr int kFaultSignals[] = {SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSEGV, SIGTRAP};

bool is_listed(int signal_number, const int* first, const int* last) {
  return std::find(first, last, signal_number) != last;
}

bool is_ending_signal(int signal_number) {
  if (is_listed(signal_number, std::begin(kEndingSignals), std::end(kEndingSignals))) {
    return true;
  }
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  return signal_number >= SIGRTMIN && signal_number <= SIGRTMAX;
#else
  return false;
#endif
}

// What the signal handlers read and write.
volatile std::sig_atomic_t arrived[NSIG];     // by signal number: came since the loop last looked
volatile std::sig_atomic_t key_mode_set = 0;  // the pause's settings may be in force
termios saved_settings;                       // the terminal's own, to put back

// Whether the run is in the terminal's foreground process group. A terminal
// that is not the run's controlling terminal has no job control to obey.
bool in_foreground() {
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  return foreground < 0 || foreground == getpgrp();
}

// Puts the terminal's settings back, but only from the foreground: in the
// background the terminal is the shell's, which has set it as it wants.
void restore_terminal() {
  if (key_mode_set != 0 && in_foreground() &&
      tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings) == 0) {
    key_mode_set = 0;
  }
}

// Drops whatever was typed after the key, which is not meant for the shell
// either. TCSANOW in restore_terminal() and TCIFLUSH here, rather than one
// TCSAFLUSH: that would first wait for the output to drain, which a Ctrl-S
// holds up for as long as the user likes.
void discard_typed_ahead() {
  if (in_foreground()) {
    tcflush(STDIN_FILENO, TCIFLUSH);
  }
}

extern "C" void record_signal(int signal_number) { arrived[signal_number] = 1; }

// The flags of restore_and_die(): in it the signal's action is the default
// again (SA_RESETHAND) and the signal not blocked (SA_NODEFER).
constexpr int kDieAtOnce = static_cast<int>(SA_RESETHAND | SA_NODEFER);

// Raising the signal ends the run inside the handler. Only
// async-signal-safe calls.
extern "C" void restore_and_die(int signal_number) {
  restore_terminal();
  static_cast<void>(raise(signal_number));
}

// What the pause changed about signals, to be put back afterwards.
struct Signals {
  sigset_t old_mask;                   // the mask as the run had it, kept while it waits
  sigset_t caught;                     // the signals the pause catches
  struct sigaction old_actions[NSIG];  // their actions before the pause, by signal number
};

// Catches the ending signals, the faults, SIGTSTP and SIGCONT, each unless the
// run was started with it ignored: then it stays ignored. One it was started
// with blocked stays blocked too, since the pause only ever adds to the mask.
void catch_signals(Signals& signals) {
  sigemptyset(&signals.caught);
  sigprocmask(SIG_BLOCK, nullptr, &signals.old_mask);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    const bool fault = is_listed(signal_number, std::begin(kFaultSignals), std::end(kFaultSignals));
    struct sigaction& old = signals.old_actions[signal_number];
    if ((!fault && !is_ending_signal(signal_number) && signal_number != SIGTSTP &&
         signal_number != SIGCONT) ||
        sigaction(signal_number, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction handler {};
    sigemptyset(&handler.sa_mask);
    // No SA_RESTART: a wait, a write or a change of settings that a signal
    // interrupts returns, and the loop looks at what came.
    handler.sa_handler = fault ? restore_and_die : record_signal;
    handler.sa_flags = fault ? kDieAtOnce : 0;
    sigaction(signal_number, &handler, nullptr);
    sigaddset(&signals.caught, signal_number);
  }
}

void release_signals(const Signals& signals) {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (sigismember(&signals.caught, signal_number) == 1) {
      sigaction(signal_number, &signals.old_actions[signal_number], nullptr);
    }
  }
}

// Takes the record of `signal_number`: whether it came since the last look.
bool take_arrival(int signal_number) {
  if (arrived[signal_number] == 0) {
    return false;
  }
  arrived[signal_number] = 0;
  return true;
}

// The first ending signal recorded, 0 while none.
int ending_signal() {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (arrived[signal_number] != 0 && signal_number != SIGTSTP && signal_number != SIGCONT) {
      return signal_number;
    }
  }
  return 0;
}

// Ends the run by `signal_number`, whose action is the old one again: the
// default, since the pause catches no signal the run was started with ignored.
[[noreturn]] void die_of(int signal_number) {
  static_cast<void>(raise(signal_number));
  std::_Exit(128 + signal_number);  // as a shell reports it, should the default not end the run
}

// Sets the key mode: one key at a time, unechoed; signal keys (Ctrl-C,
// Ctrl-Z) still work. The settings are read again each time: while the run
// was stopped the user may have changed them. Returns tcsetattr()'s result.
int set_key_mode() {
  if (tcgetattr(STDIN_FILENO, &saved_settings) != 0) {
    return -1;
  }
  termios key_mode = saved_settings;
  // Non-canonical: a key is available at once, not after Enter. No echo.
  key_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // A read returns after one byte, with no timer.
  key_mode.c_cc[VMIN] = 1;
  key_mode.c_cc[VTIME] = 0;
  key_mode_set = 1;  // before the change: a fault in between restores what is there anyway
  // TCSAFLUSH also discards keys typed before the settings change. From the
  // background the kernel stops the run here (SIGTTOU) until `fg`; the
  // SIGCONT that continues it interrupts the call.
  const int result = tcsetattr(STDIN_FILENO, TCSAFLUSH, &key_mode);
  if (result != 0) {
    key_mode_set = 0;
  }
  return result;
}

// Whether the key mode is still in force. A shell puts its own settings back
// when a job is stopped, SIGSTOP included: their absence tells a real stop
// from a stray SIGCONT.
bool still_in_key_mode() {
  termios now;
  return tcgetattr(STDIN_FILENO, &now) == 0 && (now.c_lflag & (ICANON | ECHO)) == 0 &&
         now.c_cc[VMIN] == 1 && now.c_cc[VTIME] == 0;
}

// Whether a background pause must not wait: SIGTTIN or SIGTTOU ignored or
// blocked. Its reads would then fail at once, or its change of settings go
// through under the shell, instead of stopping the run.
bool background_must_not_wait() {
  sigset_t blocked;
  sigprocmask(SIG_BLOCK, nullptr, &blocked);
  for (const int signal_number : {SIGTTIN, SIGTTOU}) {
    struct sigaction action;
    sigaction(signal_number, nullptr, &action);
    if (action.sa_handler == SIG_IGN || sigismember(&blocked, signal_number) == 1) {
      return true;
    }
  }
  return false;
}

// Stops the run as SIGTSTP's default action does, with the terminal as the
// pause found it; returns whether it tried. The kernel discards the stop of
// an orphaned process group, which no shell could continue, and the run's
// group is one when its session's leader is in it (tmux new-session, script
// -c, xterm -e): there the pause stays as it is. Asking the group rather than
// watching for the stop's SIGCONT also holds under qemu-user, which stops an
// emulated program with SIGSTOP, a stop that nothing discards.
bool stop_the_run(const Signals& signals) {
  if (getpgrp() == getsid(0)) {
    return false;
  }
  restore_terminal();
  struct sigaction pause_handler;
  sigaction(SIGTSTP, &signals.old_actions[SIGTSTP], &pause_handler);
  kill(getpid(), SIGTSTP);  // not blocked: the run stops here until continued
  sigaction(SIGTSTP, &pause_handler, nullptr);
  return true;
}

// What a wait for a byte of standard input came to.
enum class ByteWait {
  kByte,      // a byte is there to read
  kTimedOut,  // the limit passed first
  kSignal,    // a signal came
  kFailed,    // the wait itself failed
};

// Waits until standard input has a byte or a signal comes, at most `limit`
// (none: for ever). The pause's signals are let in only inside pselect(), so
// that one that came after the loop last looked still wakes it.
ByteWait wait_for_byte(const Signals& signals, const timespec* limit) {
  sigprocmask(SIG_BLOCK, &signals.caught, nullptr);
  const bool signal_came =
      std::any_of(std::begin(arrived), std::end(arrived), [](int came) { return came != 0; });
  int ready = -1;
  int wait_error = EINTR;
  if (!signal_came) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(STDIN_FILENO, &readable);
    ready = pselect(STDIN_FILENO + 1, &readable, nullptr, nullptr, limit, &signals.old_mask);
    wait_error = errno;
  }
  sigprocmask(SIG_SETMASK, &signals.old_mask, nullptr);
  if (ready < 0) {
    return wait_error == EINTR ? ByteWait::kSignal : ByteWait::kFailed;
  }
  return ready > 0 ? ByteWait::kByte : ByteWait::kTimedOut;
}

// The next byte of a key already begun, or none when none follows at once. A
// terminal sends a key's bytes in one write; the wait only covers a link that
// splits them.
std::optional<char> next_byte_of_key(const Signals& signals) {
  constexpr timespec kRestOfKeyWait = {0, 250'000'000};  // a quarter of a second
  char byte = 0;
  if (wait_for_byte(signals, &kRestOfKeyWait) != ByteWait::kByte ||
      read(STDIN_FILENO, &byte, 1) != 1) {
    return std::nullopt;
  }
  return byte;
}

// What a read of one key came to.
enum class KeyRead {
  kKey,        // a key was read: the wait is over
  kInputOver,  // standard input ended or failed: the wait is over too
  kSignal,     // a signal came first: the loop looks at it
};

// Reads one key, whatever its length (key_bytes() says where it ends). Its
// bytes are only taken, never used: the key itself means nothing.
KeyRead read_key(const Signals& signals) {
  const ByteWait ready = wait_for_byte(signals, nullptr);
  if (ready == ByteWait::kSignal) {
    return KeyRead::kSignal;
  }
  if (ready != ByteWait::kByte) {
    return KeyRead::kInputOver;
  }
  // In the background the kernel stops the read (SIGTTIN) until `fg`.
  char key[kLongestKey + 1];
  const ssize_t count = read(STDIN_FILENO, key, 1);
  if (count < 0 && errno == EINTR) {
    return KeyRead::kSignal;
  }
  if (count != 1) {
    return KeyRead::kInputOver;
  }
  std::size_t length = 1;
  while (key_bytes(std::string_view(key, length)) == KeyBytes::kPartial) {
    const std::optional<char> byte = next_byte_of_key(signals);
    if (!byte) {
      break;  // the key ends where its bytes stop coming
    }
    key[length++] = *byte;
  }
  return KeyRead::kKey;
}

// The pause itself; returns whether its prompt reached the screen. Each pass
// of the loop does the first thing that is due and starts again from the top:
//
//   an ending signal came        -> return: the caller restores and dies of it
//   the prompt's write failed    -> return: no key is asked for where no prompt shows
//   Ctrl-Z came                  -> restore, stop; stopped: the whole prompt due
//   SIGCONT came, key mode gone  -> the shell took the terminal: the whole prompt due
//   key mode not set             -> set it (in the background: stopped until fg)
//   some of the prompt due       -> write it (a signal may cut it short)
//   else                         -> wait for a key or a signal; a key: return
bool pause_for_key(const Signals& signals, Output& output) {
  std::size_t prompt_due = kPausePrompt.size();  // how much of the prompt is still to be written
  bool prompted = false;
  for (;;) {
    if (ending_signal() != 0 || output.failed) {
      return prompted;
    }
    if (take_arrival(SIGTSTP)) {
      if (stop_the_run(signals)) {
        prompt_due = kPausePrompt.size();
      }
    } else if (take_arrival(SIGCONT) && key_mode_set != 0 && !still_in_key_mode()) {
      key_mode_set = 0;
      prompt_due = kPausePrompt.size();
    } else if (key_mode_set == 0) {
      if ((!in_foreground() && background_must_not_wait()) ||
          (set_key_mode() != 0 && errno != EINTR)) {
        return prompted;
      }
    } else if (prompt_due > 0) {
      const std::size_t written =
          write_unbuffered(output, kPausePrompt.substr(kPausePrompt.size() - prompt_due));
      prompt_due -= written;
      prompted = prompted || written > 0;
    } else if (read_key(signals) != KeyRead::kSignal) {
      return prompted;
    }
  }
}

}  // namespace

void wait_for_key(Output& output) {
  if (isatty(STDIN_FILENO) == 0) {
    return;  // nobody at a keyboard to wait for
  }
  flush_output(output);
  if (output.failed) {
    return;  // the prompt cannot be shown, and standard error has said why
  }
  Signals signals;
  catch_signals(signals);
  const bool prompted = pause_for_key(signals, output);
  restore_terminal();
  release_signals(signals);
  if (const int signal_number = ending_signal(); signal_number != 0) {
    die_of(signal_number);
  }
  discard_typed_ahead();
  if (prompted) {
    write_text(output, "\n");  // the next line of the screen is the shell's
  }
}

}  // namespace kwadratowa
