#!/usr/bin/env bash
# Static checks, failing on any finding: clang-format on src/, tests/ and
# fuzz/; clang-tidy (checks in .clang-tidy) on the program's sources as each
# kind of build compiles them; cppcheck on src/ in every configuration its
# #if lines choose.
#
# clang-tidy reads the compile commands of four builds, which between them
# compile every file of src/ on every side of its #if lines: asan (Linux,
# the x87 extended type), mingw (the Windows-only files), wasm (the
# WASI-only files and the software extended type) and i686 (the processor
# check of 32-bit x86, cpu_check_x86.cpp). The other builds take no side
# of an #if that these four leave out. Each tree is configured, never
# built, so that its compile_commands.json is current: a second or two.
#
# The tests', the fuzzers' and the benchmark's sources are left to
# clang-format and the compilers' warnings (errors in every preset): they
# do not ship, and what they must do, catch faults, is checked by the
# planted faults of scripts/mutants.sh. clang-tidy spends several seconds
# on each GoogleTest source, minutes over the four builds, and this is the
# first check of scripts/test.sh, which ought to fail in seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${KWADRATOWA_JOBS:-2}

echo "== clang-format"
clang-format --dry-run --Werror src/*.cpp src/*.hpp tests/*.cpp tests/*.hpp fuzz/*.cpp

echo "== clang-tidy"
# clang-tidy 14 takes a .clang-tidy it cannot read for none at all, and
# then finds nothing: its complaint goes to standard error only.
config_errors=$(clang-tidy --dump-config 2>&1 >/dev/null || true)
if [ -n "$config_errors" ]; then
  echo "$config_errors"
  echo "lint: clang-tidy cannot read .clang-tidy" >&2
  exit 1
fi

# clang-tidy parses a file as clang would compile it from the build's
# command. A g++ command (the cross compilers of mingw and i686) needs two
# things more: the compiler's target, and its C++ library's headers, which
# clang 14 does not find by itself for MinGW (Debian keeps them in a
# folder named 12-posix where clang looks for a version number).
gcc_arguments() {
  local compiler=$1
  if "$compiler" --version | grep -q clang; then
    return 0
  fi
  echo "--extra-arg-before=--target=$("$compiler" -dumpmachine)"
  echo "--extra-arg=-nostdinc++"
  "$compiler" -x c++ -E -v /dev/null 2>&1 |
    sed -n '/^#include <...> search starts here:$/,/^End of search list\.$/s|^ \(.*/c++.*\)$|--extra-arg=-isystem\1|p'
}

# Its counts of warnings suppressed in system headers go to standard error,
# left out when it fails; anything else there is shown.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
root=$(pwd -P)
failed=()
linted=()
for preset in asan mingw wasm i686; do
  build=build/$preset
  cmake --preset "$preset" >"$logs/configure" 2>&1 || {
    cat "$logs/configure"
    exit 1
  }
  database=$build/compile_commands.json
  mapfile -t sources < <(sed -n 's|^ *"file": "\(.*\.cpp\)",*$|\1|p' "$database" |
    grep -F "$root/src/" | sort -u)
  if [ ${#sources[@]} = 0 ]; then
    echo "lint: $database names no file of src/" >&2
    exit 1
  fi
  linted+=("${sources[@]}")
  compiler=$(sed -n 's|^ *"command": "\([^ ]*\) .*$|\1|p' "$database" | head -n 1)
  mapfile -t arguments < <(gcc_arguments "$compiler")
  echo "$preset: ${#sources[@]} files"
  if ! printf '%s\n' "${sources[@]}" |
    xargs -P "$jobs" -n 1 clang-tidy -p "$build" --quiet "${arguments[@]}" \
      >"$logs/$preset.findings" 2>"$logs/$preset.errors"; then
    cat "$logs/$preset.findings"
    grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter=' \
      "$logs/$preset.errors" || true
    failed+=("$preset")
  fi
done
# A file that none of the four builds compiles (one for another system)
# would never be read: its build must join them.
for source in src/*.cpp; do
  if ! printf '%s\n' "${linted[@]}" | grep -qxF "$root/$source"; then
    echo "lint: none of the builds above compiles $source: add the one that does" >&2
    exit 1
  fi
done
if [ ${#failed[@]} != 0 ]; then
  # A header's finding is told once for each file that includes it.
  for preset in "${failed[@]}"; do
    echo "clang-tidy on the $preset build's sources, findings by check:"
    grep -E '^[^ ].*:[0-9]+:[0-9]+: (warning|error): .*\]$' "$logs/$preset.findings" | sort -u |
      sed 's/.*\[\([^],]*\)[],].*/\1/' | sort | uniq -c | sort -rn
  done
  exit 1
fi

echo "== cppcheck"
# Without a build's commands cppcheck checks each file in every
# configuration of its #if lines: Windows', WASI's and 32-bit x86's too.
cppcheck -I src --quiet --enable=warning,style,performance,portability --inline-suppr \
  --error-exitcode=1 src/

echo "lint: no findings, took $SECONDS s"
