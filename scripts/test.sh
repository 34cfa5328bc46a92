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

# ---- 32-bit x86 Linux: doubles on SSE2, tested under qemu-i386 ---------------

echo "== i686 build under qemu-i386"
i686_start=$SECONDS
cmake --preset i686
cmake --build --preset i686
ctest --preset i686
echo "== i686 build and tests took $((SECONDS - i686_start)) s"

# A hand build for 32-bit x86 without the project's flags would do double
# arithmetic on the x87 unit: it must refuse to compile, saying what to change.
echo "== A hand build for 32-bit x86 without SSE2 refuses to compile"
for compiler in i686-linux-gnu-g++ i686-w64-mingw32-g++ "clang++ -m32"; do
  if hand_build=$($compiler -O2 -std=c++17 -fsyntax-only src/main.cpp 2>&1); then
    echo "$compiler -O2 compiled src/main.cpp, whose doubles would carry excess precision" >&2
    exit 1
  fi
  if ! grep -q 'kwadratowa: doubles would carry excess precision: build with -msse2 -mfpmath=sse' <<<"$hand_build"; then
    echo "$compiler -O2 failed on src/main.cpp, but not with the excess-precision message:" >&2
    echo "$hand_build" >&2
    exit 1
  fi
  echo "$compiler -O2: refused, as it must be"
done

# ---- libc++: clang with LLVM's C++ library, GoogleTest built against it --------

echo "== libc++ build"
libcxx_start=$SECONDS
cmake --preset libcxx
cmake --build --preset libcxx
ctest --preset libcxx
echo "== libc++ build and tests took $((SECONDS - libcxx_start)) s"

# ---- Windows: the .exe cross-built with MinGW-w64, tested under Wine ---------

echo "== Windows build (MinGW-w64, tests under Wine)"
windows_start=$SECONDS
cmake --preset mingw
cmake --build --preset mingw
# Linked statically, the .exe needs no DLL that a bare Windows lacks.
check_imports() {
  local objdump=$1 exe=$2 imports
  imports=$("$objdump" -p "$exe" | sed -n 's/^\tDLL Name: //p')
  echo "$exe imports:" $imports
  if grep -viE '^(kernel32|msvcrt|ucrtbase|api-ms-win-.*)\.dll$' <<<"$imports"; then
    echo "$exe needs a DLL that Windows does not ship" >&2
    exit 1
  fi
}
check_imports x86_64-w64-mingw32-objdump build/mingw/src/kwadratowa.exe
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

# The 32-bit .exe: Wine here runs 64-bit programs only, so it is built (with
# the same excess-precision guard) and its imports checked, but not run.
echo "== 32-bit Windows build (MinGW-w64 i686, built only)"
cmake --preset mingw-i686
cmake --build --preset mingw-i686
if ! i686-w64-mingw32-objdump -f build/mingw-i686/src/kwadratowa.exe | grep -q 'file format pei-i386'; then
  echo "build/mingw-i686/src/kwadratowa.exe is no 32-bit x86 program" >&2
  exit 1
fi
check_imports i686-w64-mingw32-objdump build/mingw-i686/src/kwadratowa.exe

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

# libc++ reads numbers with strtod_l, not from_chars. Debian's libFuzzer is
# built against libstdc++ and cannot link with libc++, so the same checks,
# built with libc++, run once over the seeds and all the fuzzing above kept.
echo "== Fuzz targets with libc++, replaying the corpora"
cmake --preset fuzz-libcxx
cmake --build --preset fuzz-libcxx
for name in read_number print_number; do
  find "fuzz/corpus/$name" "build/fuzz/work/$name" -type f -print0 |
    xargs -0 "build/fuzz-libcxx/fuzz/${name}_replay"
done

echo "== Lint"
bash scripts/lint.sh

echo "== Huge answers"
bash scripts/huge-answer.sh build/release/src/kwadratowa

# The planted faults themselves take a quarter of an hour, so they run by hand
# before a release; here only their texts are held against the source, so that
# the list cannot fall behind the code unnoticed.
echo "== Planted faults still fit the source"
bash scripts/mutants.sh --patterns

# ---- Install, packages and reproducible builds ---------------------------------

echo "== Packages, manual pages, documents and cmake --install"
packages_start=$SECONDS
bash scripts/check-packages.sh
echo "== Reproducible builds"
bash scripts/check-reproducible.sh
echo "== Packages and reproducibility took $((SECONDS - packages_start)) s"
