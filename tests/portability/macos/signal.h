// Stands in for macOS's <signal.h>: Linux's, with Darwin's signals and
// numbers, as Apple's xnu defines them for a program that asks for no strict
// POSIX (bsd/sys/signal.h, github.com/apple-oss-distributions/xnu). Darwin
// numbers several signals otherwise (SIGBUS 10, SIGCHLD 20, SIGIO 23,
// SIGUSR1 30, ...), has SIGEMT and SIGINFO, which Linux lacks, and has no
// SIGPOLL (its SIGIO is a signal of its own, ignored by default), no
// real-time signals (SIGRTMIN to SIGRTMAX), no SIGPWR, SIGSTKFLT or SIGCLD;
// a use of any of them needs #if defined(...). Nor has it sigtimedwait() or
// sigwaitinfo(). Its NSIG is 32.
#pragma GCC system_header
#include_next <signal.h>

#undef SIGHUP
#undef SIGINT
#undef SIGQUIT
#undef SIGILL
#undef SIGTRAP
#undef SIGABRT
#undef SIGIOT
#undef SIGEMT
#undef SIGFPE
#undef SIGKILL
#undef SIGBUS
#undef SIGSEGV
#undef SIGSYS
#undef SIGPIPE
#undef SIGALRM
#undef SIGTERM
#undef SIGURG
#undef SIGSTOP
#undef SIGTSTP
#undef SIGCONT
#undef SIGCHLD
#undef SIGTTIN
#undef SIGTTOU
#undef SIGIO
#undef SIGXCPU
#undef SIGXFSZ
#undef SIGVTALRM
#undef SIGPROF
#undef SIGWINCH
#undef SIGINFO
#undef SIGUSR1
#undef SIGUSR2
#undef NSIG

#define SIGHUP 1
#define SIGINT 2
#define SIGQUIT 3
#define SIGILL 4
#define SIGTRAP 5
#define SIGABRT 6
#define SIGIOT SIGABRT
#define SIGEMT 7
#define SIGFPE 8
#define SIGKILL 9
#define SIGBUS 10
#define SIGSEGV 11
#define SIGSYS 12
#define SIGPIPE 13
#define SIGALRM 14
#define SIGTERM 15
#define SIGURG 16
#define SIGSTOP 17
#define SIGTSTP 18
#define SIGCONT 19
#define SIGCHLD 20
#define SIGTTIN 21
#define SIGTTOU 22
#define SIGIO 23
#define SIGXCPU 24
#define SIGXFSZ 25
#define SIGVTALRM 26
#define SIGPROF 27
#define SIGWINCH 28
#define SIGINFO 29
#define SIGUSR1 30
#define SIGUSR2 31
#define NSIG 32

#undef SIGPOLL
#undef SIGCLD
#undef SIGPWR
#undef SIGSTKFLT
#undef SIGUNUSED
#undef SIGRTMIN
#undef SIGRTMAX
#pragma GCC poison sigtimedwait sigwaitinfo
