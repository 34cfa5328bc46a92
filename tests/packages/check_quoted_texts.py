"""Holds every text of the program that a file quotes against the program.

The program's texts are written once, in src/main.cpp (and expected by the
tests in tests/data/dialogue.txt); documents, the web page's terminal alone,
the page's graph and the benchmarks quote them again. This check takes each quoted
text out of one file, the way that kind of file quotes the program, runs the
built program, and fails for every quote the program does not print, naming
the file and line.

The quotes are written out by hand, never generated: a generated run would
need the program built before the documents, for every platform's package,
and the prose around a quote has to be read again after a change anyway.
A quote of another program's words in the Windows texts goes into
OTHER_QUOTES below.

    check_quoted_texts.py KIND FILE [EMULATOR...] PROGRAM
    check_quoted_texts.py --list KIND FILE

--list prints each quote, one a line, as the file shows it to a reader
(a \\(dq-quoted text with its quotes), running nothing.

KIND says how FILE quotes the program:
  markdown  the lines under `$ kwadratowa` in a fenced block: a run at the
            terminal, each line as the terminal shows it
  man       \\(dq-quoted texts, .B lines of .nf displays and bold glosses
            `.RB ( text )`, man's escapes undone
  windows   "..." and „...” quotes (may run over lines) that are not in the
            file's list below of other programs' words and of answers; the
            first column of two-space tables; whole rows of a table whose
            first cell is an output line ("x0: 0")
  source    string literals written to the terminal or the console, or
            looked for in it (`write(`, `<<`, `includes(`, a `RegExp(` whose
            `(\\S+)` groups take the numbers), and the shell's
            quoted lines in scripts: the pieces between their newlines
The runs it holds them against: the answers 1 -3 2, 1 2 1 and 1 0 1 through
a pipe; 1, -3 and 2 typed at a terminal one by one, and all on one line;
standard output on /dev/full, for the error message.
"""

import os
import pty
import re
import select
import signal
import subprocess
import sys
import termios
import time

# Quotes in the Windows texts that are not the program's: Windows' and
# cmd.exe's own words, the answers typed, and the arguments of commands.
OTHER_QUOTES = {
    "Extract All", "More info", "Run anyway", "<", "UTF-8", "UTF-8 with BOM", "ANSI",
    "1 -3 2", "delims=", "x1: x2: Delta", "Press any key to continue . . .",
    "Wyodrębnij wszystkie", "Więcej informacji", "Uruchom mimo to", "UTF-8 z BOM",
    "Aby kontynuować, naciśnij dowolny klawisz . . .", "Właściwości", "Szczegóły",
    "Mark", "Oznacz", "Product version", "File version", "Wersja produktu", "Wersja pliku",
    # characters and names the texts explain
    "/", "|", "not a number", "nie-liczba", "no zeros",
}

PIPED_ANSWERS = ["1 -3 2\n", "1 2 1\n", "1 0 1\n"]


# ---- The program's runs ------------------------------------------------------

def piped_run(command, answers, stdout=subprocess.PIPE):
    result = subprocess.run(command, input=answers.encode(), stdout=stdout,
                            stderr=subprocess.PIPE, timeout=60, check=False)
    return (result.stdout or b"").decode() + result.stderr.decode()


def waiting_to_read(pid):
    """Whether the run sleeps, as it does in a read of the terminal."""
    try:
        with open(f"/proc/{pid}/stat", encoding="ascii") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "S"
    except OSError:
        return False


def terminal_run(command, lines):
    """The screen of a run at a terminal: each of `lines` typed when the
    program waits for a line, then a key once the terminal is in the
    pause's mode (not canonical)."""
    pid, master = pty.fork()
    if pid == 0:
        os.execvp(command[0], command)
    screen = b""
    pending = [line.encode() for line in lines]
    key_sent = False
    quiet = 0  # polls in a row that found the run silent and asleep
    deadline = time.monotonic() + 60
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.05)
            if ready:
                try:
                    data = os.read(master, 4096)
                except OSError:  # the run has ended and closed the terminal
                    break
                if not data:
                    break
                screen += data
                quiet = 0
                continue
            quiet = quiet + 1 if waiting_to_read(pid) else 0
            if quiet < 2:
                continue
            # A line read: the next answer, or the end of input (Ctrl-D)
            # once there is none; the pause's mode: its key, once.
            canonical = termios.tcgetattr(master)[3] & termios.ICANON
            if canonical:
                os.write(master, pending.pop(0) if pending else b"\x04")
            elif not key_sent:
                os.write(master, b"x")
                key_sent = True
            quiet = 0
        else:
            os.kill(pid, signal.SIGKILL)
            sys.exit(f"the run at the terminal with {lines!r} did not end within 60 s")
    finally:
        os.close(master)
        os.waitpid(pid, 0)
    return screen.decode().replace("\r\n", "\n")


def program_output(command):
    """Every run's output, one after another, each ending its last line."""
    runs = [piped_run(command, answers) for answers in PIPED_ANSWERS]
    with open("/dev/full", "wb") as full:
        runs.append(piped_run(command, "1 -3 2\n", stdout=full))
    runs.append(terminal_run(command, ["1\n", "-3\n", "2\n"]))
    runs.append(terminal_run(command, ["1 -3 2\n"]))
    return "".join(run if run.endswith("\n") else run + "\n" for run in runs)


# ---- Quotes ------------------------------------------------------------------

class Quote:
    """A quoted text and where it stands. `whole_line`: it is a line of the
    output; else `line_start` / `line_end` say whether it begins or ends one."""

    def __init__(self, line, text, line_start=False, line_end=False, shown=None):
        self.line, self.text = line, text
        self.line_start, self.line_end = line_start, line_end
        self.shown = text if shown is None else shown  # as a reader sees it

    def found_in(self, output):
        # A line's trailing blanks are not seen on a terminal or a page.
        pattern = ("^" if self.line_start else "") + re.escape(self.text) + \
                  ("[ \t]*$" if self.line_end else "")
        return re.search(pattern, output, re.MULTILINE) is not None


def markdown_quotes(lines):
    inside = in_run = False
    for number, line in enumerate(lines, 1):
        if line.lstrip().startswith("```"):
            inside, in_run = not inside, False
            continue
        if inside and line.strip() == "$ kwadratowa":
            in_run = True
        elif in_run:
            yield Quote(number, line, True, True)


def unescape_roff(text):
    text = re.sub(r"\\[%&]", "", text)
    for escape, plain in ((r"\ ", " "), (r"\-", "-"), (r"\(dq", '"'), (r"\(aq", "'"),
                          (r"\e", "\\")):
        text = text.replace(escape, plain)
    return text


def font_macro_text(line):
    """The text of a font macro's line (.B, .RB, ...): the words of .B and
    .I joined by blanks, those of the alternating ones without."""
    macro, _, rest = line.partition(" ")
    words = [word[1:-1] if word.startswith('"') else word
             for word in re.findall(r'"[^"]*"|(?:\\.|[^ \\])+', rest)]
    return (" " if macro in (".B", ".I") else "").join(words)


def man_quotes(lines):
    display = False
    for number, line in enumerate(lines, 1):
        if line == ".nf":
            display = True
        elif line == ".fi":
            display = False
        elif display and line.startswith(".B "):
            yield Quote(number, unescape_roff(font_macro_text(line)), True, True)
        if re.match(r"^\.[BIR]{1,2} ", line):
            for quoted in re.findall(r'"(.*?)"', unescape_roff(font_macro_text(line))):
                yield Quote(number, quoted, shown=f'"{quoted}"')
        gloss = re.match(r'^\.RB \( ((?:\\.|[^" \\])+) \)', line)
        if gloss:
            yield Quote(number, unescape_roff(gloss.group(1)), True)


def windows_quotes(lines):
    text = "\n".join(lines)
    for match in re.finditer(r'"([^"]*)"|„([^”]*)”', text):
        quoted = re.sub(r"\s+", " ", match.group(1) or match.group(2) or "")
        if quoted not in OTHER_QUOTES:
            yield Quote(text.count("\n", 0, match.start()) + 1, quoted)
    for number, line in enumerate(lines, 1):
        if not re.match(r"^  \S.*\S {2,}\S", line):
            continue
        cells = re.split(r" {2,}", line.strip())
        if ": " in cells[0]:
            yield from (Quote(number, cell, True, True) for cell in cells)
        elif not re.search(r"\.(txt|exe)$", cells[0]):
            yield Quote(number, cells[0], True)


def unescape_literal(text):
    return text.replace("\\r", "").replace("\\n", "\n").replace("\\'", "'") \
        .replace('\\"', '"').replace("\\\\", "\\")


def source_quotes(lines):
    """Literals written out or looked for, with their newlines: a piece of
    a literal (or of literals joined by +) that a newline begins or ends is
    the start or the end of an output line."""
    text = "\n".join(lines)
    literal = r"'(?:[^'\\\n]|\\.)*'|\"(?:[^\"\\\n]|\\.)*\""
    joined = rf"(?:{literal})(?:\s*\+?\s*(?:{literal}))*"
    calls = rf"(?:write|includes|RegExp)\(\s*({joined})|<<\s*({literal})"
    for match in re.finditer(calls, text):
        group = 1 if match.group(1) else 2
        body, body_lines = "", []  # the text written, and the line of each character
        for piece in re.finditer(literal, match.group(group)):
            # A pattern's group that takes a number stands between two quotes.
            unescaped = unescape_literal(piece.group()[1:-1].replace("(\\\\S+)", VALUE))
            body += unescaped
            body_lines += [text.count("\n", 0, match.start(group) + piece.start()) + 1] * len(unescaped)
        yield from pieces(body, body_lines)
    # A shell script's lines of text: each word of a `printf '%s\n'` (a
    # line; up to a $ where a value follows) and a readonly text's lines.
    for match in re.finditer(r"^ *printf '%s\\n'((?:.*\\\n)*.*)$", text, re.MULTILINE):
        for word in re.finditer(r"'([^']*)'|\"([^\"$]*)\$", match.group(1)):
            number = text.count("\n", 0, match.start(1) + word.start()) + 1
            if word.group(1):
                yield Quote(number, word.group(1), True, True)
            elif word.group(2):
                yield Quote(number, word.group(2), True)
    # A shell script's quoted lines: a readonly text over several lines.
    for match in re.finditer(r"^readonly \w+='([^']*)'", text, re.MULTILINE):
        first = text.count("\n", 0, match.start(1)) + 1
        for offset, line in enumerate(match.group(1).split("\n")):
            if line:
                yield Quote(first + offset, line, True, offset < match.group(1).count("\n"))


VALUE = "\0"  # where a pattern takes a number: no quote runs across it


def pieces(body, body_lines):
    """The lines of a text written out, each at the line of its start."""
    start = 0
    parts = body.split("\n")
    for index, part in enumerate(parts):
        spans = part.split(VALUE)
        offset = start
        for place, span in enumerate(spans):
            if span.strip():
                yield Quote(body_lines[offset], span, index > 0 and place == 0,
                            index < len(parts) - 1 and place == len(spans) - 1)
            offset += len(span) + 1
        start += len(part) + 1


EXTRACTORS = {"markdown": markdown_quotes, "man": man_quotes, "windows": windows_quotes,
              "source": source_quotes}


def main():
    listing = sys.argv[1] == "--list"
    kind, path, command = sys.argv[1 + listing], sys.argv[2 + listing], sys.argv[3 + listing:]
    with open(path, encoding="utf-8-sig") as document:
        lines = document.read().replace("\r\n", "\n").split("\n")
    quotes = list(EXTRACTORS[kind](lines))
    if not quotes:
        sys.exit(f"{path}: no quoted text of the program found")
    if listing:
        print("\n".join(quote.shown for quote in quotes))
        return
    output = program_output(command)
    stale = [quote for quote in quotes if not quote.found_in(output)]
    for quote in stale:
        print(f"{path}:{quote.line}: the program does not print {quote.text!r}")
    print(f"{path}: {len(quotes) - len(stale)} of {len(quotes)} quoted texts printed by the program")
    if stale:
        print("The program prints:\n" + output, file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
