/* rounds N INPUT PROGRAM...: starts each PROGRAM in turn with INPUT as its
   standard input and its output thrown away, N rounds of them, one run at a
   time, and prints one line a round: the wall time of each run in
   nanoseconds, from fork() to the end of wait(). Runs of one round follow
   each other at once, so that a change of the machine's load falls on all
   of them alike and their ratio keeps its meaning. Each program gets only
   PATH in its environment. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long now_ns(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

/* One run of `program`; its wall time in nanoseconds, or -1 when it could not
   start or did not end with status 0. */
static long long time_one_run(const char *program, const char *input) {
  static char *const environment[] = {"PATH=/usr/bin:/bin", NULL};
  const long long start = now_ns();
  const pid_t child = fork();
  if (child == 0) {
    const int in = open(input, O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0) {
      _exit(126);
    }
    char *const arguments[] = {(char *)program, NULL};
    execve(program, arguments, environment);
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) {
    return -1;
  }
  const long long end = now_ns();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? end - start : -1;
}

int main(int argc, char **argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: rounds N INPUT PROGRAM...\n");
    return 2;
  }
  const long rounds = strtol(argv[1], NULL, 10);
  for (long round = 0; round < rounds; ++round) {
    for (int i = 3; i < argc; ++i) {
      const long long ns = time_one_run(argv[i], argv[2]);
      if (ns < 0) {
        fprintf(stderr, "rounds: %s failed\n", argv[i]);
        return 1;
      }
      printf(i + 1 < argc ? "%lld\t" : "%lld\n", ns);
    }
  }
  return 0;
}
