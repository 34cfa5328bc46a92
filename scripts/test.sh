#!/usr/bin/env bash
# Builds the program in every configuration and runs all of its tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

echo "== Release build"
cmake --preset release
cmake --build --preset release
ctest --preset release

# ---- Hardening ---------------------------------------------------------------

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
cmake --preset asan
cmake --build --preset asan
# LeakSanitizer scans the program's memory at exit from a helper that attaches
# with ptrace. Where ptrace is refused (a container without CAP_SYS_PTRACE, a
# run under strace or gdb) it ends every run with a fatal error instead, which
# the program tests would take for the program's own output: there the leak
# scan is turned off and the rest of ASan and UBSan stays on.
leak_probe=$(./build/asan/src/kwadratowa </dev/null 2>&1 >/dev/null || true)
if grep -q 'LeakSanitizer has encountered a fatal error' <<<"$leak_probe"; then
  echo "LeakSanitizer cannot run here: leak detection off"
  export ASAN_OPTIONS=detect_leaks=0
fi
ctest --preset asan

echo "== Fuzzing"
cmake --preset fuzz
cmake --build --preset fuzz
# Each target starts from the committed seeds and writes what it finds to a
# scratch corpus under build/, never into the repo. A small ASan quarantine:
# the default one holds every freed input for so long that a minute of a
# million runs a second passes libFuzzer's memory limit.
run_fuzzer() {
  local name=$1 max_len=$2 work=build/fuzz/work/$1
  mkdir -p "$work"
  ASAN_OPTIONS="quarantine_size_mb=32${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
    "build/fuzz/fuzz/${name}_fuzzer" -max_total_time=60 -max_len="$max_len" \
    -print_final_stats=1 -artifact_prefix=build/fuzz/ "$work" "fuzz/corpus/$name"
}
run_fuzzer read_number 4096
run_fuzzer print_number 8

echo "== Lint"
bash scripts/lint.sh

echo "== Huge answers"
bash scripts/huge-answer.sh build/release/src/kwadratowa
