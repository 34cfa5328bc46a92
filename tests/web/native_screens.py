"""The native program on a Linux terminal: the browser tests' oracle.

    /usr/bin/python3 native_screens.py NATIVE_PROGRAM SCREENS

Runs the program on a pseudo-terminal in its default mode (canonical,
echoing, IUTF8), once for each run that the page's tables hold the page
against (browser_test.native_runs()), gives it the run's keys a step at a
time, and writes SCREENS (JSON): for each run, what the page's own
terminal, xterm.js without a browser (draw_screens.mjs, one process for
all), draws of what the program wrote before the first step and after
each (after the last: all it wrote); what the program then waited for
("line", "key", or None once it had ended); and how it ended
(os.waitpid's status, None if it still waited: it is killed). Every
engine's table reads the one file (Screens).

A step is over when the kernel says the program waits again, never after
a delay: when /proc/PID/syscall shows it blocked in its read of standard
input (a line) or in the pause's pselect with no time limit (a key), with
nothing more written and no read made (/proc/PID/io) for QUIET_SECONDS.
Before each look this side polls the terminal's other end, which it keeps
open: the kernel hands the bytes written to a pseudo-terminal to its line
discipline in a work queue, and a poll finishes that work first
(n_tty_poll), so a program whose keys are still on their way does not
look settled.

The program starts as a terminal's shell would start it: every signal at
its default and none blocked, whatever this process was started with. A
test started with SIGINT and SIGQUIT ignored (a background job of a
shell) would otherwise hand them on, and Ctrl-C would never end it.
"""

import base64
import json
import os
import select
import signal
import subprocess
import sys
import termios
import time

COLUMNS = 80  # the native screens' width; the page's terminal is wider
IUTF8 = getattr(termios, "IUTF8", 0o40000)  # Linux's value, should Python lack the name
QUIET_SECONDS = 0.02  # blocked this long, and nothing written: the program waits
PATIENCE_SECONDS = 20  # no wait within this long: a failure

# The system calls the program waits in, by their numbers on each machine
# (the kernel's tables: arch/x86/entry/syscalls/syscall_64.tbl,
# include/uapi/asm-generic/unistd.h), and what it waits for in each: its
# reads of standard input wait for a line, the pause's pselect for a key.
WAITS = {
    "x86_64": {0: "line", 270: "key"},
    "aarch64": {63: "line", 72: "key"},
}


def waits_here():
    machine = os.uname().machine
    if machine not in WAITS:
        raise LookupError(f"{__file__}: no numbers of read and pselect6 for {machine} in WAITS")
    return WAITS[machine]


class Run:
    """The program on a pseudo-terminal of its own, as a shell starts it."""

    def __init__(self, program):
        self.terminal, self.far_end = os.openpty()
        # A terminal of today says it sends UTF-8: the kernel erases a
        # character, not a byte.
        attributes = termios.tcgetattr(self.far_end)
        attributes[0] |= IUTF8
        termios.tcsetattr(self.far_end, termios.TCSANOW, attributes)
        self.child = os.fork()
        if self.child == 0:
            try:
                os.close(self.terminal)
                os.login_tty(self.far_end)
                for number in signal.valid_signals():
                    if number not in (signal.SIGKILL, signal.SIGSTOP):
                        try:
                            signal.signal(number, signal.SIG_DFL)
                        except (OSError, ValueError):
                            pass  # one the C library keeps for itself
                signal.pthread_sigmask(signal.SIG_SETMASK, [])
                os.execv(program, [program])
            finally:
                os._exit(127)  # never back into the test
        self.waits = waits_here()
        self.seen = bytearray()
        self.status = None

    def write(self, data):
        os.write(self.terminal, data)

    def take_output(self):
        """Reads all the program has written; returns whether it wrote anything."""
        wrote = False
        while select.select([self.terminal], [], [], 0)[0]:
            try:
                chunk = os.read(self.terminal, 65536)
            except OSError:  # no program on the other end any more
                break
            if not chunk:
                break
            self.seen.extend(chunk)
            wrote = True
        return wrote

    def waiting_for(self):
        """What the program is blocked waiting for, "line" or "key" (None
        while it runs or waits for anything else), and how many reads it
        has made."""
        try:
            with open(f"/proc/{self.child}/syscall", encoding="ascii") as call:
                fields = call.read().split()
            with open(f"/proc/{self.child}/io", encoding="ascii") as io:
                reads = next(line for line in io if line.startswith("syscr:")).split()[1]
        except (FileNotFoundError, ProcessLookupError):
            return None, None  # ended: waitpid tells
        if not fields or fields[0] == "running":
            return None, reads
        waits = self.waits.get(int(fields[0]))
        arguments = [int(field, 16) for field in fields[1:7]]
        # Its read of standard input, fd 0; the pause's pselect of the one
        # descriptor 0 with no time limit (with one it waits for the rest
        # of a key begun).
        if (waits == "line" and arguments[0] == 0) or (
                waits == "key" and arguments[0] == 1 and arguments[4] == 0):
            return waits, reads
        return None, reads

    def settle(self):
        """Waits until the program waits for a line or a key with all it
        wrote read, or has ended; returns what it waits for, or None."""
        deadline = time.monotonic() + PATIENCE_SECONDS
        quiet_since, last = None, None
        while time.monotonic() < deadline:
            select.select([self.far_end], [], [], 0)  # the keys reach the line discipline
            wrote = self.take_output()
            if self.ended():
                self.take_output()
                return None
            now = self.waiting_for()
            if wrote or now[0] is None or now != last:
                quiet_since, last = time.monotonic(), now
            elif time.monotonic() - quiet_since >= QUIET_SECONDS:
                return now[0]
            select.select([self.terminal], [], [], 0.002)
        raise AssertionError(
            f"the native program never waited again; it wrote {bytes(self.seen)!r}")

    def ended(self):
        if self.status is None:
            child, status = os.waitpid(self.child, os.WNOHANG)
            if child == self.child:
                self.status = status
        return self.status is not None

    def close(self):
        if not self.ended():
            os.kill(self.child, signal.SIGKILL)
            os.waitpid(self.child, 0)
        os.close(self.terminal)
        os.close(self.far_end)


def on_terminal(program, steps, keys):
    """The byte streams of a Linux terminal on which the program got
    `steps` (a key's bytes are keys[name][0]): what it wrote before the
    first and after each; what it waited for then; and how it ended (None
    if it still waits after the last: it is killed)."""
    run = Run(program)
    try:
        waits = [run.settle()]
        streams = [bytes(run.seen)]
        for kind, text in steps:
            if kind in ("key", "pause-key"):
                run.write(keys[text][0])
            else:
                # A terminal sends Enter as a carriage return; the line
                # discipline turns it into "\n".
                run.write(text.replace("\n", "\r").encode())
            waits.append(run.settle())
            streams.append(bytes(run.seen))
        return streams, waits, run.status
    finally:
        run.close()


def drawn(streams):
    """The screens the page's terminal draws for each of `streams`."""
    here = os.path.dirname(os.path.abspath(__file__))
    result = subprocess.run(
        ["node", os.path.join(here, "draw_screens.mjs"), str(COLUMNS)],
        input=json.dumps([base64.b64encode(stream).decode() for stream in streams]),
        capture_output=True, text=True, check=True)
    return [trimmed(lines) for lines in json.loads(result.stdout)]


def trimmed(lines):
    lines = [line.rstrip() for line in lines]
    while lines and not lines[-1]:
        lines.pop()
    return lines


def key_of(steps):
    return json.dumps([list(step) for step in steps], ensure_ascii=False)


class Screens:
    """The screens that native_screens.py wrote to `path`."""

    def __init__(self, path):
        self.path = path
        with open(path, encoding="utf-8") as runs:
            self.runs = {key_of(run["steps"]): run for run in json.load(runs)}

    def of(self, steps):
        """The screens of `steps` before the first, after each and at the
        end; what the program waited for at each; its wait status."""
        run = self.runs.get(key_of(steps))
        if run is None:
            raise LookupError(f"no screens of {steps!r} in {self.path}: add the steps to "
                              "browser_test.native_runs()")
        return run["screens"], run["waits"], run["status"]


def write_screens(program, runs, keys, path):
    """`runs`: for each, the steps by which the tests name it and the
    steps the program gets (the same, and the pause's key)."""
    results = [on_terminal(program, played, keys) for _, played in runs]
    every_stream = [stream for streams, _, _ in results for stream in streams]
    screens = iter(drawn(every_stream))
    written = [{"steps": [list(step) for step in steps],
                "screens": [next(screens) for _ in streams], "waits": waits, "status": status}
               for (steps, _), (streams, waits, status) in zip(runs, results)]
    with open(path, "w", encoding="utf-8") as out:
        json.dump(written, out, ensure_ascii=False, indent=0)


def main():
    import browser_test  # the runs, and the bytes of each key
    program, path = sys.argv[1], sys.argv[2]
    write_screens(program, browser_test.native_runs(), browser_test.KEYS, path)


if __name__ == "__main__":
    main()
