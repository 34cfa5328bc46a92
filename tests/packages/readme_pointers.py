"""Fails for every pointer of a README that leads nowhere in that copy.

A README points at its own sections with links to their headings
(`[Common surprises](#common-surprises)`) and at files beside it with
relative links; the source tree's README, read on the forge, also at the
project's Releases page there (`../../releases`, from the README's place
on the forge), which the installed copies name in words instead
(cmake/user_readmes.cmake). The copy installed with the program lacks the parts for
the source tree, so a pointer that works in the source can lead nowhere
there; and a pointer in words only ("(below)", "(see Install)",
"(niżej)", "w części Instalacja") cannot be checked at all, so it is
refused wherever it stands.

    readme_pointers.py README...

Each failure names the file, the line and the pointer.
"""

import os
import re
import sys

# Pointers in words, which name no heading a reader can follow.
WORDED_POINTERS = [
    re.compile(r"\((?:below|above)\)", re.IGNORECASE),
    re.compile(r"\bsee (?:below|above)\b", re.IGNORECASE),
    re.compile(r"\(see [A-Z][a-z]+\)"),
    re.compile(r"\((?:zob\. )?(?:niżej|wyżej|poniżej|powyżej)\)"),
    re.compile(r"\b(?:opis|szczegóły|zob\.) (?:niżej|wyżej|poniżej|powyżej)\b"),
    re.compile(r"\bw części [A-ZĄĆĘŁŃÓŚŹŻ]"),
]
LINK = re.compile(r"\]\(([^)\s]+)\)")
FORGE_RELEASES = "../../releases"
HEADING = re.compile(r"^#{1,6} +(.*?) *#* *$")


def anchor(heading):
    """The anchor the forge gives a heading: lower case, every character
    but letters, digits, blanks, '-' and '_' dropped, each blank a '-'."""
    kept = "".join(ch for ch in heading.lower() if ch.isalnum() or ch in " -_")
    return kept.replace(" ", "-")


def prose_lines(text):
    """The README's lines outside fenced blocks, with their numbers."""
    inside = False
    for number, line in enumerate(text.split("\n"), 1):
        if line.lstrip().startswith("```"):
            inside = not inside
            continue
        if not inside:
            yield number, line


def check(path):
    with open(path, encoding="utf-8") as readme:
        lines = list(prose_lines(readme.read()))
    headings = (HEADING.match(line) for _, line in lines)
    anchors = {anchor(heading.group(1)) for heading in headings if heading}
    folder = os.path.dirname(path)
    failures = []
    for number, line in lines:
        # Code spans hold commands and file names, never pointers.
        prose = re.sub(r"`[^`]*`", "", line)
        for target in LINK.findall(prose):
            if target.startswith("#"):
                if target[1:] not in anchors:
                    failures.append(f"{path}:{number}: a link to {target}, which no heading here has")
            elif target == FORGE_RELEASES:
                if not os.path.exists(os.path.join(folder, ".git")) and not os.path.exists(
                        os.path.join(folder, "CMakeLists.txt")):
                    failures.append(f"{path}:{number}: a link to the forge's {target}, "
                                    "which only the source tree's README may have")
            elif not re.match(r"^[a-z]+:", target) and not os.path.exists(os.path.join(folder, target)):
                failures.append(f"{path}:{number}: a link to {target}, which is not beside it")
        for pattern in WORDED_POINTERS:
            for found in pattern.finditer(prose):
                failures.append(f"{path}:{number}: \"{found.group(0)}\" points in words: link the heading")
    return failures


def main():
    failures = [failure for path in sys.argv[1:] for failure in check(path)]
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    for path in sys.argv[1:]:
        print(f"{path}: pointers checked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
