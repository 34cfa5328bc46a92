// The pause under WASI (the web page, Node.js). WASI has no terminal
// interface: no termios, no signals, no process groups. So the pause keeps
// the POSIX one's rules that it can: where standard input is no terminal
// there is nobody to wait for, and where standard output has failed no
// prompt can show and no key is asked for; else it changes the terminal's
// mode where the POSIX pause calls tcsetattr, shows the same prompt and
// takes one key.
//
// The mode change is an import of the program's own module,
// kwadratowa.terminal_mode, that whoever runs the module supplies: the web
// page's line discipline (which first lets the terminal draw what was
// written, then drops what was typed ahead, as TCSAFLUSH does) and the
// Node.js runner (raw mode on a host terminal). It may make the program
// wait, as fd_read does.

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "key_wait.hpp"

namespace kwadratowa {

namespace {

// The terminal's modes, as the import takes them.
enum TerminalMode : int {
  kLineMode = 0,  // canonical, echoing: lines edited on the terminal, given on Enter
  kKeyMode = 1,   // one key at a time, unechoed, what was typed ahead dropped
};

extern "C" __attribute__((import_module("kwadratowa"), import_name("terminal_mode"))) int
terminal_mode(int mode);

// Takes one key. WASI has no signal to interrupt the read; a host may hand
// over a non-blocking terminal, whose read before the key says EAGAIN, and
// then the pause waits until the key comes.
void read_key() {
  char key;
  pollfd readable{STDIN_FILENO, POLLIN, 0};
  while (read(STDIN_FILENO, &key, 1) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
         poll(&readable, 1, -1) >= 0) {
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
  static_cast<void>(terminal_mode(kKeyMode));
  write_text(output, kPausePrompt);
  flush_output(output);
  if (!output.failed) {
    read_key();
  }
  static_cast<void>(terminal_mode(kLineMode));
  write_text(output, "\n");  // the next line of the screen is the host's
}

}  // namespace kwadratowa
