#include "process_setup.hpp"

// WASI has no signals: there a write to a reader that went away only fails.
#if !defined(__wasi__)
#include <csignal>
#endif

#include "fp_environment.hpp"

namespace kwadratowa {

namespace {

// A write to a reader that went away (SIGPIPE) or past the file-size limit
// (SIGXFSZ) would otherwise end the run at once, silently for the user: ignored,
// the write fails instead, and the run goes on to its end with exit status 1.
// Where the system lacks one of them there is nothing to ignore.
void ignore_signals_of_failed_writes() {
#if defined(SIGPIPE)
  // signal() fails only for a signal number the system lacks.
  static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
#endif
#if defined(SIGXFSZ)
  static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
#endif
}

}  // namespace

void set_up_process() {
  set_floating_point_environment();
  ignore_signals_of_failed_writes();
}

}  // namespace kwadratowa
