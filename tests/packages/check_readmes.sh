#!/usr/bin/env bash
# Checks the READMEs against the built program and against each other:
# every example in them run as a user types it; the commands that build,
# install and remove the program the same in both languages; the READMEs as installed (the source-tree parts
# cut out when the build wrote them) free of build and test commands.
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

# The blocks of commands that build, install or remove the program, in
# order: those a user copies from either README, and the test of the
# README's install path runs.
commands() {
  example_blocks markdown "$1" | awk '
    $0 == "--" { if (install) printf "%s--\n", block; block = ""; install = 0; next }
    /^(sudo |cmake )/ { install = 1 }
    { block = block $0 "\n" }'
}
commands "$source_dir/README.md" >"$work/commands-en"
commands "$source_dir/README.pl.md" >"$work/commands-pl"
same_bytes "the commands of README.pl.md against README.md" "$work/commands-en" "$work/commands-pl"

for readme in README.md README.pl.md; do
  installed=$build_dir/doc/$readme
  [ -f "$installed" ] || fail "the build wrote no $installed"
  check_user_only "$readme as installed" "$installed"
  ! grep -q -e '<!-- source tree only -->' -e '<!-- end of source tree only -->' "$installed" ||
    fail "$installed keeps a source-tree marker"
  grep -q '^# kwadratowa$' "$installed" || fail "$installed lost its title"
done
finish
