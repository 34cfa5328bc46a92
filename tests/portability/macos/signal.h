// Stands in for macOS's <signal.h>: Linux's, less the signals macOS lacks.
// It has no SIGPOLL (its SIGIO is a signal of its own, ignored by default),
// no real-time signals (SIGRTMIN to SIGRTMAX), no SIGPWR and no SIGSTKFLT;
// a use of any of them needs #if defined(...). Nor has it sigtimedwait() or
// sigwaitinfo().
#pragma GCC system_header
#include_next <signal.h>

#undef SIGIO
#define SIGIO 29
#undef SIGPOLL
#undef SIGRTMIN
#undef SIGRTMAX
#undef SIGPWR
#undef SIGSTKFLT
#pragma GCC poison sigtimedwait sigwaitinfo
