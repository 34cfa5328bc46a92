"""Holds the developer's guide to the tree it describes.

    check_guide.py SOURCE_DIR GUIDE

GUIDE is a path under SOURCE_DIR (docs/DEVELOPING.md). Fails for:

- a relative link of the guide that leads to no file, or to a heading that
  the file it names lacks;
- a path in its code (spans and fenced blocks) that names a file or folder
  of the tree that is not there: a word with a slash whose first part is a
  file or folder at the top of the tree, or a file name with one of the
  tree's extensions, which some file of the tree must have; what builds
  make (build/, dist/, node_modules/) is not the tree's, and a word with a
  placeholder (<version>) names no one file;
- a preset it names (after --preset, after --test-dir build/, or in the
  first column of its table of presets) that CMakePresets.json lacks;
- a duration written as a figure ("95 s", "2 minutes"): timings are what
  scripts/test.sh prints when it runs, never typed into the guide;
- a pointer into the guide from any other file of the tree (the guide's
  file name, "#" and an anchor) to a heading the guide lacks.

Each failure names the file, the line and what it found.
"""

import glob
import json
import os
import re
import sys

# The READMEs' check gives a heading its anchor as the forge does; importing
# it must leave no bytecode in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from readme_pointers import anchor  # noqa: E402

LINK = re.compile(r"\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6} +(.*?) *#* *$")
CODE_SPAN = re.compile(r"`([^`]+)`")
FENCE = re.compile(r"^\s*```")
EXTENSIONS = re.compile(r"^[\w.-]+\.(md|json|txt|sh|py|cmake|cpp|hpp|h|c|js|mjs|yml|in|html|sha256)$")
MADE_BY_BUILDS = ("build/", "dist/")
DURATION = re.compile(r"\b\d+(?:\.\d+)?\s?(?:ms|s|sec|seconds?|min|minutes?|h|hours?)\b")
SKIPPED_FOLDERS = {".git", "build", "dist", "node_modules"}


def split_text(text):
    """The guide's prose, its fenced blocks blanked out, and the fenced
    blocks' lines with their numbers: line numbers stay the file's."""
    prose, fenced = [], []
    inside = False
    for number, line in enumerate(text.split("\n"), 1):
        if FENCE.match(line):
            inside = not inside
            prose.append("")
        elif inside:
            fenced.append((number, line))
            prose.append("")
        else:
            prose.append(line)
    return "\n".join(prose), fenced


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def anchors_of(path):
    """The anchors the forge gives the headings of a Markdown file, a
    repeated heading's with -1, -2 and so on."""
    with open(path, encoding="utf-8") as markdown:
        prose, _ = split_text(markdown.read())
    seen, anchors = {}, set()
    for line in prose.split("\n"):
        heading = HEADING.match(line)
        if not heading:
            continue
        name = anchor(heading.group(1))
        count = seen.get(name, 0)
        anchors.add(name if count == 0 else f"{name}-{count}")
        seen[name] = count + 1
    return anchors


def tree_files(source_dir):
    """Every file of the tree, as paths relative to its top."""
    for folder, folders, files in os.walk(source_dir):
        folders[:] = sorted(f for f in folders if f not in SKIPPED_FOLDERS)
        for name in sorted(files):
            yield os.path.relpath(os.path.join(folder, name), source_dir)


def code_words(guide_text):
    """Each word of the guide's code, with its line: the words of every
    code span and of every fenced line, quotes and brackets taken off."""
    prose, fenced = split_text(guide_text)
    for span in CODE_SPAN.finditer(prose):
        for word in span.group(1).split():
            yield line_of(prose, span.start()), word.strip("'\"(),;:")
    for number, line in fenced:
        for word in line.split():
            yield number, word.strip("'\"(),;:")


def check_links(source_dir, guide, prose):
    failures = []
    folder = os.path.dirname(os.path.join(source_dir, guide))
    for link in LINK.finditer(re.sub(CODE_SPAN, lambda m: " " * len(m.group(0)), prose)):
        target = link.group(1)
        if re.match(r"^[a-z]+:", target):
            continue
        path, _, heading = target.partition("#")
        file = os.path.normpath(os.path.join(folder, path)) if path else os.path.join(source_dir, guide)
        where = f"{guide}:{line_of(prose, link.start())}"
        if not os.path.exists(file):
            failures.append(f"{where}: a link to {target}, which leads to no file")
        elif heading and (not file.endswith(".md") or heading not in anchors_of(file)):
            failures.append(f"{where}: a link to {target}, whose file has no such heading")
    return failures


def repo_path(word, top):
    """The word as a path of the tree, or None where it names none; `top`
    holds the names at the top of the tree."""
    word = word.removeprefix("./")
    if (not word or "<" in word or "://" in word or word.startswith(MADE_BY_BUILDS)
            or "node_modules" in word):
        return None
    if "/" in word:
        return word if word.split("/")[0] in top else None
    return word if EXTENSIONS.match(word) else None


def check_paths(source_dir, guide, guide_text, names):
    failures = []
    top = set(os.listdir(source_dir)) - SKIPPED_FOLDERS
    for number, word in code_words(guide_text):
        path = repo_path(word, top)
        if path is None:
            continue
        if "/" not in path:
            found = path in names
        elif "*" in path:
            found = bool(glob.glob(os.path.join(source_dir, path)))
        else:
            found = os.path.exists(os.path.join(source_dir, path))
        if not found:
            failures.append(f"{guide}:{number}: `{word}` names no file or folder of the tree")
    return failures


def preset_names(source_dir):
    with open(os.path.join(source_dir, "CMakePresets.json"), encoding="utf-8") as presets:
        data = json.load(presets)
    return {preset["name"] for kind in ("configurePresets", "buildPresets", "testPresets")
            for preset in data.get(kind, [])}


def named_presets(guide_text):
    """Each preset the guide names, with its line: after --preset or
    --test-dir build/ in its code, and in the first cell of its table of
    presets (the table whose first heading cell is "Preset")."""
    words = list(code_words(guide_text))
    for (number, word), (_, following) in zip(words, words[1:]):
        if word == "--preset":
            yield number, following
        elif word == "--test-dir" and following.startswith("build/"):
            yield number, following.split("/")[1]
    for word_number, word in words:
        if word.startswith("--preset="):
            yield word_number, word.split("=", 1)[1]
    in_table = False
    for number, line in enumerate(guide_text.split("\n"), 1):
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if not line.startswith("|"):
            in_table = False
        elif cells[0] == "Preset":
            in_table = True
        elif in_table:
            for name in CODE_SPAN.findall(cells[0]):
                yield number, name


def check_presets(source_dir, guide, guide_text):
    known = preset_names(source_dir)
    return [f"{guide}:{number}: the preset {name}, which CMakePresets.json lacks"
            for number, name in named_presets(guide_text)
            if "<" not in name and name not in known]


def check_durations(guide, guide_text):
    failures = []
    for number, line in enumerate(guide_text.split("\n"), 1):
        for found in DURATION.finditer(line):
            failures.append(f"{guide}:{number}: \"{found.group(0)}\", a timing typed by hand: "
                            "quote what scripts/test.sh prints instead")
    return failures


def check_pointers_in(source_dir, guide, files):
    """Every pointer of the tree's other files into the guide (its file
    name, "#" and an anchor) names one of the guide's headings."""
    name = re.escape(os.path.basename(guide))
    pointer = re.compile(name + r"#([\w-]+)")
    anchors = anchors_of(os.path.join(source_dir, guide))
    failures = []
    for path in files:
        if path == guide:
            continue
        try:
            with open(os.path.join(source_dir, path), encoding="utf-8") as file:
                text = file.read()
        except (UnicodeDecodeError, OSError):
            continue
        for found in pointer.finditer(text):
            if found.group(1) not in anchors:
                failures.append(f"{path}:{line_of(text, found.start())}: points at "
                                f"{found.group(0)}, a heading the guide lacks")
    return failures


def main():
    source_dir, guide = sys.argv[1], sys.argv[2]
    with open(os.path.join(source_dir, guide), encoding="utf-8") as file:
        guide_text = file.read()
    files = list(tree_files(source_dir))
    names = {os.path.basename(path) for path in files}
    prose, _ = split_text(guide_text)
    failures = (check_links(source_dir, guide, prose)
                + check_paths(source_dir, guide, guide_text, names)
                + check_presets(source_dir, guide, guide_text)
                + check_durations(guide, guide_text)
                + check_pointers_in(source_dir, guide, files))
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    print(f"{guide}: links, paths, presets, timings and the pointers into it checked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
