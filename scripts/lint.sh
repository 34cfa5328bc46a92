#!/usr/bin/env bash
# Static checks, failing on any finding: clang-format on src/, tests/ and
# fuzz/; clang-tidy (checks in .clang-tidy) and cppcheck on src/, both with
# the compile commands of the asan build, which is configured if missing.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/asan
[ -f "$build/compile_commands.json" ] || cmake --preset asan >/dev/null

echo "== clang-format"
clang-format --dry-run --Werror src/*.cpp src/*.hpp tests/*.cpp tests/*.hpp fuzz/*.cpp

echo "== clang-tidy"
# Its counts of warnings suppressed in system headers go to standard error:
# shown only when it fails.
tidy_log=$(mktemp)
trap 'rm -f "$tidy_log"' EXIT
# Only the sources this build compiles: the Windows ones need Windows headers.
mapfile -t sources < <(sed -n 's|^ *"file": "\(.*/src/[^"]*\.cpp\)",*$|\1|p' "$build/compile_commands.json" | sort -u)
if ! clang-tidy -p "$build" --quiet "${sources[@]}" 2>"$tidy_log"; then
  cat "$tidy_log"
  exit 1
fi

echo "== cppcheck"
cppcheck --project="$build/compile_commands.json" --file-filter='src/*' --quiet \
  --enable=warning,style,performance,portability --inline-suppr --error-exitcode=1

echo "lint: no findings"
