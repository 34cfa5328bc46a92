#include "process_setup.hpp"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

// WASI has no signals: there a write to a reader that went away only fails.
#if !defined(__wasi__)
#include <csignal>
#endif
#include <cstdio>

#include "fp_environment.hpp"

namespace kwadratowa {

namespace {

// The standard streams' buffers where they are no terminal. Standard
// output's holds more than a whole run writes, so that what leaves the
// program in writes is what the run flushes; standard input's is the page
// that the C library takes for a pipe or a file.
char input_buffer[4096];
char output_buffer[1024];

bool is_terminal(std::FILE* stream) {
#if defined(_WIN32)
  return _isatty(_fileno(stream)) != 0;
#else
  return isatty(fileno(stream)) != 0;
#endif
}

// Gives each standard stream that is no terminal a buffer of the program's
// own, so that none is allocated. A terminal keeps what the C library sets
// up: line mode, which shows each line of the output as it is written.
void set_up_standard_streams() {
  if (!is_terminal(stdin)) {
    static_cast<void>(std::setvbuf(stdin, input_buffer, _IOFBF, sizeof input_buffer));
  }
  if (!is_terminal(stdout)) {
    static_cast<void>(std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer));
  }
}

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
  set_up_standard_streams();
}

}  // namespace kwadratowa
