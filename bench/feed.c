/* feed FILE [PROGRAM ARGS...]: runs PROGRAM with FILE as its standard input.
   hyperfine before 1.16 gives every command an empty standard input and has
   no way to redirect it but a shell, whose start-up it then subtracts with
   more noise than a whole run of the program takes. This feeder is static
   and replaces itself with PROGRAM; without PROGRAM it opens FILE and ends,
   which measures its own share, to be subtracted. */
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 2) {
    return 2;
  }
  int input = open(argv[1], O_RDONLY);
  if (input < 0 || dup2(input, STDIN_FILENO) < 0) {
    return 2;
  }
  close(input);
  if (argc < 3) {
    return 0;
  }
  execv(argv[2], argv + 2);
  return 127;
}
