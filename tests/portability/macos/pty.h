// Stands in for macOS, which has no <pty.h>: it declares openpty() in
// <util.h>, and FreeBSD in <libutil.h>. posix_openpt() is the call they share.
#error \
    "<pty.h> is Linux's alone: macOS declares openpty() in <util.h>, FreeBSD in <libutil.h>; use posix_openpt()"
