#!/usr/bin/env bash
# Checks the READMEs against the built program and against each other:
# every example in them run as a user types it; the commands that build,
# run, test, install and remove the program the same in both languages;
# the READMEs as installed (the source-tree parts cut out when the build
# wrote them) free of build and test commands; the Windows steps on the
# first screen; no pointer to a missing section.
#
#   check_readmes.sh SOURCE_DIR BUILD_DIR [EMULATOR...] PROGRAM
set -euo pipefail
source_dir=$1 build_dir=$2
shift 2
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/checks.sh"
bin=$(program_folder "$@")

for readme in README.md README.pl.md; do
  check_examples "$readme" markdown "$source_dir/$readme" "$bin"
done

# The blocks of commands that build, run, test, install or remove the
# program, in order: those a user copies from either README (the project's
# scripts among them), and the test of the README's install path runs.
commands() {
  example_blocks markdown "$1" | awk '
    $0 == "--" { if (install) printf "%s--\n", block; block = ""; install = 0; next }
    /^(sudo |cmake |bash scripts\/)/ { install = 1 }
    { block = block $0 "\n" }'
}
commands "$source_dir/README.md" >"$work/commands-en"
commands "$source_dir/README.pl.md" >"$work/commands-pl"
same_bytes "the commands of README.pl.md against README.md" "$work/commands-en" "$work/commands-pl"

# A teacher on Windows finds how to start the program on the README's first
# screen: the words for a double-click within its first 45 lines.
first_screen=45
double_click() {
  case $1 in
    README.md) echo 'double-click' ;;
    README.pl.md) echo 'kliknij dwukrotnie|dwuklik' ;;
  esac
}
for readme in README.md README.pl.md; do
  for copy in "$source_dir/$readme" "$build_dir/doc/$readme"; do
    [ -f "$copy" ] || continue
    head -n "$first_screen" "$copy" | grep -q -i -E "$(double_click "$readme")" ||
      fail "$copy: no \"$(double_click "$readme")\" in its first $first_screen lines"
  done
done

# Every pointer to a section or a file leads somewhere, in the source and
# in the copy installed without the source tree's parts.
python3 "$(dirname "$0")/readme_pointers.py" "$source_dir/README.md" "$source_dir/README.pl.md" \
  "$build_dir/doc/README.md" "$build_dir/doc/README.pl.md" ||
  fail "a README points at something it lacks"

for readme in README.md README.pl.md; do
  installed=$build_dir/doc/$readme
  [ -f "$installed" ] || fail "the build wrote no $installed"
  check_user_only "$readme as installed" "$installed"
  ! grep -q -e '<!-- source tree only -->' -e '<!-- end of source tree only -->' \
    -e '<!-- page address -->' -e '<!-- end of page address -->' "$installed" ||
    fail "$installed keeps a marker of the source tree or of the page's address"
  # Where to find the web page: its address, or (unknown to the build) the
  # Releases page, named.
  grep -q -E 'Releases|https?://' "$installed" || fail "$installed does not say where the web page is"
  grep -q '^# kwadratowa$' "$installed" || fail "$installed lost its title"
done
finish
