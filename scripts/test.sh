#!/usr/bin/env bash
# Builds the program in every configuration and runs all of its tests: first
# the checks that take seconds, stopping at the first that fails, then each
# test preset of CMakePresets.json, in the order the file gives (the last,
# reproducible, builds the last commit twice and compares the two).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# ---- Cheap checks first ------------------------------------------------------

echo "== Lint"
bash scripts/lint.sh

# The planted faults themselves take a quarter of an hour, so they run by hand
# before a release; here only their texts are held against the source, so that
# the list cannot fall behind the code unnoticed.
echo "== Planted faults still fit the source"
bash scripts/mutants.sh --patterns

# The documents against the program they describe: the program alone is built
# for them, the rest of the release build follows with its preset below.
echo "== Documents against a fresh program"
cmake --preset release
cmake --build --preset release --target kwadratowa
ctest --preset release -L documents </dev/null

# ---- Each test preset: configure, build and its tests ------------------------

# Each preset's tests pass on a fresh tree by themselves. The mingw-console
# preset builds the mingw preset's .exe itself, and the fuzz-libcxx preset
# replays what the fuzz preset found when that ran before it.
mapfile -t presets < <(ctest --list-presets | sed -n 's/^ *"\([^"]*\)".*$/\1/p')
if [ ${#presets[@]} = 0 ]; then
  echo "test: CMakePresets.json names no test preset" >&2
  exit 1
fi

# LeakSanitizer scans the program's memory at exit from a helper that attaches
# with ptrace. Where ptrace is refused (a container without CAP_SYS_PTRACE, a
# run under strace or gdb) it ends every run with a fatal error instead, which
# the program tests would take for the program's own output: there the leak
# scan is turned off and the rest of ASan and UBSan stays on, for this preset
# and the ones after it.
leak_scan_or_off() {
  local probe
  probe=$(./build/asan/src/kwadratowa </dev/null 2>&1 >/dev/null || true)
  if grep -q 'LeakSanitizer has encountered a fatal error' <<<"$probe"; then
    echo "LeakSanitizer cannot run here: leak detection off"
    export ASAN_OPTIONS=detect_leaks=0
  fi
}

# The tests labelled `system` install into this machine and remove what they
# installed again: CI runs them (CI=true), each preset's after its others; a
# developer's run leaves them out.
run_system_tests() {
  local build=build/$1 listed
  [ "${CI:-}" = true ] || return 0
  listed=$(ctest --test-dir "$build" -N -L system)
  grep -q '^ *Test *#' <<<"$listed" || return 0
  echo "== $1: the tests that change this system"
  ctest --test-dir "$build" -L system --output-on-failure </dev/null
}

for preset in "${presets[@]}"; do
  # A preset for another system (msvc: Windows only) is disabled here: cmake
  # refuses it, which pipefail would take for the test's own failure.
  refusal=$(cmake --preset "$preset" -N 2>&1 >/dev/null || true)
  if grep -q 'disabled preset' <<<"$refusal"; then
    echo "== $preset: not for this system, skipped"
    continue
  fi
  echo "== $preset"
  preset_start=$SECONDS
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  [ "$preset" != asan ] || leak_scan_or_off
  # Standard input on /dev/null: Wine's services keep no terminal of ours.
  ctest --preset "$preset" -LE system </dev/null
  run_system_tests "$preset"
  echo "== $preset took $((SECONDS - preset_start)) s"
done
