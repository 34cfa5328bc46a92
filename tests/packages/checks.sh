# shellcheck shell=bash
# What the checks of this folder share: sourced by them, never run.
# Each check counts its failures with `fail` and ends with `finish`.

failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Ends a check: status 1 when anything failed.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failed" >&2
    exit 1
  fi
  echo "passed"
}

# What a 32-bit x86 program says on standard error, and nothing else, on a
# processor without SSE2, before it exits with status 1.
# shellcheck disable=SC2034 # for the checks that source this file
sse2_refusal='kwadratowa: ten program wymaga procesora z SSE2 (Pentium 4, Athlon 64 lub nowszego)'

# A scratch folder for the check, removed when it ends.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Compares two files byte for byte; on a difference says what and shows it.
same_bytes() {
  local what=$1 expected=$2 actual=$3
  if ! cmp -s "$expected" "$actual"; then
    fail "$what: $actual differs from $expected"
    # cat -A shows each control character, a CR as ^M.
    diff <(cat -A "$expected") <(cat -A "$actual") | head -20 >&2 || true
  fi
}

# Starts the check of a package that the package_build fixture made: names
# it, and ends the check at once when it is missing.
start_package_check() {
  local package=$1
  echo "-- $(basename "$package")"
  [ -f "$package" ] || {
    fail "$package was not made"
    finish
  }
}

# The date of the source tree (seconds since 1970) that the build was last
# configured with, as CPack reads it (cmake/source_date.cmake): read when
# the check runs, since packing configures again after a new commit.
source_epoch() {
  sed -n 's/^set(CPACK_KWADRATOWA_SOURCE_DATE_EPOCH "\([0-9]*\)")$/\1/p' "$1/CPackConfig.cmake"
}

# What no document a user gets may mention: building and testing are for the
# source tree (README.md's marked parts and docs/DEVELOPING.md).
developer_words='cmake|ctest|scripts/test\.sh'

# Fails for each file that holds a developer's command.
check_user_only() {
  local what=$1 file
  shift
  for file in "$@"; do
    if grep -q -i -E "$developer_words" "$file"; then
      fail "$what: $(basename "$file") mentions $(grep -o -i -E "$developer_words" "$file" |
        sort -u | xargs), a build or test command"
    fi
  done
}

# A folder whose `kwadratowa` runs the given program (after the words of an
# emulator, if any), for running examples as a user types them.
program_folder() {
  local folder=$work/bin
  mkdir -p "$folder"
  {
    echo '#!/bin/sh'
    printf 'exec'
    printf ' %q' "$@"
    echo ' "$@"'
  } >"$folder/kwadratowa"
  chmod +x "$folder/kwadratowa"
  echo "$folder"
}

# The examples of a document, as a user would copy them: each example is a
# block of lines, each command a line that starts with "$ ", followed by
# what it prints. Prints each block's lines, and an empty line of its own
# ("--") after each block. `kind` is man (.EX to .EE, man's escapes undone)
# or markdown (``` fences). With a third argument `numbered`, each line
# starts with its line number in the file and a tab.
example_blocks() {
  local kind=$1 file=$2 numbered=${3:-}
  if [ "$kind" = man ]; then
    awk '/^\.EE$/ { if (inside) print NR "\t--"; inside = 0; next }
         inside { print NR "\t" $0 }
         /^\.EX$/ { inside = 1 }' "$file" |
      sed 's/\\-/-/g; s/\\&//g; s/\\(aq/'"'"'/g; s/\\(dq/"/g; s/\\e/\\/g'
  else
    # A fence may be indented (a block inside a list item): so is its block.
    awk '/^ *```/ { if (inside) print NR "\t--"; inside = !inside; indent = index($0, "`") - 1; next }
         inside { print NR "\t" substr($0, indent + 1) }' "$file"
  fi | if [ "$numbered" = numbered ]; then cat; else cut -f 2-; fi
}

# Runs every example of a document whose commands start with "$ " in a
# fresh folder, with `kwadratowa` the program in `bin`, and holds what each
# prints on standard output and standard error against the lines under it.
# A bare `kwadratowa` is a run at the terminal: its block is skipped here,
# and held line by line against a run on a pseudo-terminal by the test
# quoted_texts:<file> (check_quoted_texts.py).
check_examples() {
  local what=$1 kind=$2 file=$3 bin=$4
  local block=0 number line command="" command_line expected_file run_dir count=0
  local -a expected_lines=()
  run_dir=$work/examples
  expected_file=$work/expected-output
  : >"$expected_file"
  run_example() {
    [ -n "$command" ] || return 0
    count=$((count + 1))
    (cd "$run_dir" && PATH="$bin:$PATH" LC_ALL=C.UTF-8 sh -c "$command" </dev/null >"$work/actual-output" 2>&1) || true
    if ! cmp -s "$expected_file" "$work/actual-output"; then
      # The file's line where the output first differs (below the last
      # line shown when the program prints more).
      local first last=$command_line
      first=$(cmp "$expected_file" "$work/actual-output" 2>&1 | sed -n 's/.* line \([0-9]*\).*/\1/p' || true)
      [ "${#expected_lines[@]}" -eq 0 ] || last=${expected_lines[-1]}
      first=${expected_lines[${first:-1} - 1]:-$((last + 1))}
      fail "$file:$first: example $block, \`$command\`, prints something else"
      diff "$expected_file" "$work/actual-output" | head -20 >&2 || true
    fi
    command=""
    expected_lines=()
    : >"$expected_file"
  }
  local skip=0 in_block=0
  while IFS=$'\t' read -r number line; do
    if [ "$line" = "--" ]; then
      [ "$skip" = 1 ] || run_example
      command=""
      expected_lines=()
      : >"$expected_file"
      skip=0
      in_block=0
      continue
    fi
    if [ "$in_block" = 0 ]; then
      in_block=1
      block=$((block + 1))
      rm -rf "$run_dir"
      mkdir -p "$run_dir"
      case $line in
        '$ kwadratowa') skip=1 ;;
        '$ '*) ;;
        *) skip=1 ;; # a block of commands to type, no example run
      esac
    fi
    [ "$skip" = 0 ] || continue
    case $line in
      '$ '*)
        run_example
        command=${line#\$ }
        command_line=$number
        ;;
      *)
        printf '%s\n' "$line" >>"$expected_file"
        expected_lines+=("$number")
        ;;
    esac
  done < <(example_blocks "$kind" "$file" numbered)
  [ "$count" -gt 0 ] || fail "$what: no example found to run"
  echo "$what: $count example commands run"
}

# `man` in a Polish locale: the system's pl_PL.UTF-8, or the one the
# polish_locale fixture made under LOCPATH.
polish=(env -u LANGUAGE LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8)
if [ -n "${KWADRATOWA_POLISH_LOCPATH:-}" ] && ! locale -a 2>/dev/null | grep -q -i -x 'pl_PL\.utf-\?8'; then
  polish=(env -u LANGUAGE LOCPATH="$KWADRATOWA_POLISH_LOCPATH" LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8)
fi
english=(env -u LANGUAGE LANG=C.UTF-8 LC_ALL=C.UTF-8)

# `man kwadratowa` with the manual pages under `mandir`: the English page;
# the Polish one with `man -L pl` and in a Polish locale; each found and
# shown.
check_man_finds() {
  local what=$1 mandir=$2 suffix=$3
  local found
  found=$("${english[@]}" MANPATH="$mandir" man -w kwadratowa 2>&1)
  [ "$found" = "$mandir/man1/kwadratowa.1$suffix" ] ||
    fail "$what: man -w kwadratowa finds '$found', not the English page"
  found=$("${english[@]}" MANPATH="$mandir" man -L pl -w kwadratowa 2>&1)
  [ "$found" = "$mandir/pl/man1/kwadratowa.1$suffix" ] ||
    fail "$what: man -L pl -w kwadratowa finds '$found', not the Polish page"
  found=$("${polish[@]}" MANPATH="$mandir" man -w kwadratowa 2>&1)
  [ "$found" = "$mandir/pl/man1/kwadratowa.1$suffix" ] ||
    fail "$what: with LANG=pl_PL.UTF-8, man -w kwadratowa finds '$found', not the Polish page"
  "${english[@]}" MANPATH="$mandir" MANPAGER=cat MANWIDTH=80 man kwadratowa \
    2>&1 | grep -q '^NAME$' || fail "$what: man kwadratowa shows no English page"
  "${english[@]}" MANPATH="$mandir" MANPAGER=cat MANWIDTH=80 man -L pl kwadratowa >"$work/pl-shown" 2>&1
  grep -q '^NAZWA$' "$work/pl-shown" ||
    fail "$what: man -L pl kwadratowa shows no Polish page"
  "${polish[@]}" MANPATH="$mandir" MANPAGER=cat MANWIDTH=80 man kwadratowa >"$work/pl-shown" 2>&1
  grep -q '^NAZWA$' "$work/pl-shown" && grep -q '^ZOBACZ TAKŻE$' "$work/pl-shown" ||
    fail "$what: LANG=pl_PL.UTF-8 man kwadratowa shows no Polish page in UTF-8"
}
