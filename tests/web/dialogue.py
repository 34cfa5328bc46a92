"""The program's texts as tests/data/dialogue.txt writes them, for the
browser tests: read as scripts/common.sh reads them, one text a line, its
name, one blank, the text in double quotes, \\n in it a newline.

    text(name)             the text, newlines and all
    screen_line(name)      the text as a terminal's row shows it: its first
                           line, trailing blanks off
    report_lines()         the report's lines: for each, a regular
                           expression, its value's name in group 1

A missing text raises LookupError naming the file.
"""

import os
import re

FILE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                     "../data/dialogue.txt"))
SHOWN_FILE = "tests/data/dialogue.txt"

_LINE = re.compile(r'([a-z_]+) "(.*)"')


def _texts():
    texts = {}
    with open(FILE, encoding="utf-8") as lines:
        for line in lines:
            match = _LINE.fullmatch(line.rstrip("\n"))
            if match and match.group(1) not in texts:  # the first wins, as grep -m 1
                texts[match.group(1)] = match.group(2).replace("\\n", "\n")
    return texts


_TEXTS = _texts()


def text(name):
    if name not in _TEXTS:
        raise LookupError(f"no text '{name}' in {FILE}")
    return _TEXTS[name]


def screen_line(name):
    return text(name).lstrip("\n").split("\n")[0].rstrip()


def report_lines():
    """The lines of `report` that show one value ({name} in the file), as
    (expression, name): "Delta: {delta}" gives ("Delta: (\\S+)", "delta")."""
    found = []
    for line in text("report").split("\n"):
        match = re.fullmatch(r"(.*)\{(\w+)\}", line)
        if match:
            found.append((re.escape(match.group(1)) + r"(\S+)", match.group(2)))
    return found


def report_line(name, value):
    """The report's line of the value called `name` as it shows `value`:
    report_line("x1", "-inf") gives "x1: -inf"."""
    for line in text("report").split("\n"):
        if "{" + name + "}" in line:
            return line.replace("{" + name + "}", value)
    raise LookupError(f"no line of {{{name}}} in the report of {FILE}")
