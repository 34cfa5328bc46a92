#!/usr/bin/env bash
# Builds the program in every configuration and runs all of its tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

echo "== Release build"
cmake --preset release
cmake --build --preset release
ctest --preset release

echo "== Release build with the software extended type"
cmake --preset soft
cmake --build --preset soft
ctest --preset soft

echo "== aarch64 build under qemu-aarch64"
cmake --preset aarch64
cmake --build --preset aarch64
ctest --preset aarch64

# ---- Windows: the .exe cross-built with MinGW-w64, tested under Wine ---------

echo "== Windows build (MinGW-w64, tests under Wine)"
windows_start=$SECONDS
cmake --preset mingw
cmake --build --preset mingw
# Linked statically, the .exe needs no DLL that a bare Windows lacks.
imports=$(x86_64-w64-mingw32-objdump -p build/mingw/src/kwadratowa.exe | sed -n 's/^\tDLL Name: //p')
echo "kwadratowa.exe imports:" $imports
if grep -viE '^(kernel32|msvcrt|ucrtbase|api-ms-win-.*)\.dll$' <<<"$imports"; then
  echo "kwadratowa.exe needs a DLL that Windows does not ship" >&2
  exit 1
fi
# The tests' Wine prefix is created once, before any test runs; its first
# creation takes several seconds. Wine needs no display and no standard input.
# The services this first start leaves running inherit its standard handles:
# on /dev/null they hold no pipe of a caller's open after the tests end.
WINEDEBUG=-all WINEPREFIX="$PWD/build/mingw/wine-prefix" /usr/lib/wine/wine64 wineboot --init \
  </dev/null >/dev/null 2>&1
ctest --preset mingw </dev/null
# The .exe in a console, as a user who double-clicks it meets it: a native
# test program starts it under Wine on a pseudo-terminal and types into it.
cmake --preset console
cmake --build --preset console
ctest --preset console </dev/null
echo "== Windows build and tests took $((SECONDS - windows_start)) s"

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

# ---- Install, packages and reproducible builds ---------------------------------

echo "== Packages, manual page and cmake --install"
packages_start=$SECONDS
bash scripts/check-packages.sh
echo "== Reproducible builds"
bash scripts/check-reproducible.sh
echo "== Packages and reproducibility took $((SECONDS - packages_start)) s"
