// The pause under WASI (the web page, Node.js). WASI has no terminal
// interface: no termios, no signals, no process groups. So the pause keeps
// the POSIX one's rules that it can: where standard input is no terminal
// there is nobody to wait for; else it shows the same prompt and takes one
// key. The one-byte read is the request for a key: the web page's terminal
// answers it with the next key pressed, unechoed, and drops what was typed
// ahead, as the POSIX terminal does in the pause's mode; a terminal of the
// host (Node.js on a Linux terminal) delivers it after Enter.

#include <unistd.h>

#include "key_wait.hpp"

namespace kwadratowa {

void wait_for_key(Output& output) {
  if (isatty(STDIN_FILENO) == 0) {
    return;  // nobody at a keyboard to wait for
  }
  write_text(output, kPausePrompt);
  flush_output(output);
  char key;
  static_cast<void>(read(STDIN_FILENO, &key, 1));  // WASI has no signal to interrupt it
  write_text(output, "\n");                        // the next line of the screen is the host's
}

}  // namespace kwadratowa
