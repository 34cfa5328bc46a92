# shellcheck shell=bash
# Facts the scripts share, each read from where it is kept: sourced by them,
# never run. Paths are relative to the top of the source tree.

# A value from the cache of a configured build: cache_value BUILD NAME.
cache_value() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

# The version given to project(), as a configured build keeps it.
project_version() {
  cache_value "$1" CMAKE_PROJECT_VERSION
}

# The program's texts as every test expects them, written once in
# tests/data/dialogue.txt (the C++ tests read the same file).
dialogue_file="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/data/dialogue.txt"

# The text called NAME in the dialogue file as it stands there, quotes off,
# \n still two characters: dialogue_line NAME. Fails, naming the file, when
# it holds no such text.
dialogue_line() {
  local line
  line=$(grep -m 1 "^$1 \"" "$dialogue_file") || {
    echo "no text '$1' in $dialogue_file" >&2
    return 1
  }
  line=${line#"$1 \""}
  printf '%s' "${line%\"}"
}

# Prints the text called NAME, newlines and all: dialogue_text NAME.
dialogue_text() {
  local line
  line=$(dialogue_line "$1") || return
  printf '%b' "$line"
}

# What the program prints up to its report, whatever the answers.
banner_and_prompts() {
  dialogue_text banner && dialogue_text prompt_a && dialogue_text prompt_b &&
    dialogue_text prompt_c
}

# The whole output for the given printed values of a b c delta sqrt(delta)
# x0 x1 x2; `report 1 -3 2 1 1 0 1 2` is the example of the manual page.
# A failure to match names the file of the texts expected.
report() {
  local text
  text=$(dialogue_line report) || return
  text=${text//\{a\}/$1}
  text=${text//\{b\}/$2}
  text=${text//\{c\}/$3}
  text=${text//\{delta\}/$4}
  text=${text//\{sqrtDelta\}/$5}
  text=${text//\{x0\}/$6}
  text=${text//\{x1\}/$7}
  text=${text//\{x2\}/$8}
  banner_and_prompts && printf '%b' "$text"
}

# The whole output for answers whose delta is below zero.
no_zeros_report() {
  banner_and_prompts && dialogue_text no_zeros
}
