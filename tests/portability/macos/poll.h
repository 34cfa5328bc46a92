// Stands in for macOS's <poll.h>: Linux's, less ppoll(), which macOS lacks.
#pragma GCC system_header
#include_next <poll.h>

#pragma GCC poison ppoll
