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
WINEDEBUG=-all WINEPREFIX="$PWD/build/mingw/wine-prefix" /usr/lib/wine/wine64 wineboot --init </dev/null
ctest --preset mingw </dev/null
echo "== Windows build and tests took $((SECONDS - windows_start)) s"
