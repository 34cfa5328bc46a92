// A program with a fault, for the browser tests: the web page built around
// it must show a trap in the middle of a run and let a new run start. It
// asks as the real program does, reads one answer, and traps.
#include <unistd.h>

int main() {
  static constexpr char kPrompt[] = "Podaj wspolczynnik a: ";
  static_cast<void>(write(STDOUT_FILENO, kPrompt, sizeof kPrompt - 1));
  char answer[64];
  static_cast<void>(read(STDIN_FILENO, answer, sizeof answer));
  __builtin_trap();
}
