#include <signal.h>

#include "default_signals.hpp"

namespace kwadratowa::testing {

void restore_default_signals() {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  // SIGKILL and SIGSTOP refuse, being always at their default; so do the
  // signals the C library keeps for its threads, which it catches and never
  // ignores, and exec puts every caught signal back to its default.
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    sigaction(signal_number, &default_action, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace kwadratowa::testing
