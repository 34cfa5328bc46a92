// A program with a fault, for the browser tests: the web page built around
// it must show a trap in the middle of a run and let a new run start. It
// asks as the real program does, reads one answer a byte at a time (as a
// reader without a buffer does: a one-byte read is no pause), and traps.
#include <unistd.h>

int main() {
  static constexpr char kPrompt[] = "Podaj wspolczynnik a: ";
  static_cast<void>(write(STDOUT_FILENO, kPrompt, sizeof kPrompt - 1));
  char byte = 0;
  while (byte != '\n' && read(STDIN_FILENO, &byte, 1) == 1) {
  }
  __builtin_trap();
}
