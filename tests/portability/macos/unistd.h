// Stands in for macOS's <unistd.h>: Linux's, less the calls macOS lacks.
// pipe2() and dup3() set the close-on-exec flag in the same call; macOS has
// only pipe() and dup2(), and fcntl(fd, F_SETFD, FD_CLOEXEC) after them.
#pragma GCC system_header
#include_next <unistd.h>

#pragma GCC poison pipe2 dup3 execvpe
