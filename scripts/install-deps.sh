#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need that this
# machine lacks. Does nothing when everything is there. With `native`, only
# what the release preset's build and tests need (the forge's Ubuntu job);
# with `program`, only what the program preset's build needs
# (scripts/run.sh).
set -euo pipefail

packages=(
  cmake g++ googletest libgtest-dev libmpfr-dev libfast-float-dev
  g++-aarch64-linux-gnu qemu-user
  clang libclang-rt-14-dev time
  clang-tidy clang-format cppcheck
)
# Windows: the MinGW-w64 cross compiler, and Wine to run the .exe and its tests.
packages+=(g++-mingw-w64-x86-64 wine64 wine)
# Packages: zip packs the Windows .zip again without the builder's IDs;
# lintian and the manual pages' renderers check them, man (man-db) finds the
# pages as a user's man does, locales makes the Polish locale it finds the
# Polish page for, unzip opens the .zip, git clones the commit that is built
# twice.
packages+=(zip lintian mandoc groff man-db locales unzip git)
# 32-bit x86: Linux (run under qemu-user's qemu-i386) and Windows (built only).
packages+=(g++-i686-linux-gnu g++-mingw-w64-i686)
# The release (scripts/dist.sh): Debian's armel cross compiler, whose ARMv5T
# libraries let the armhf package's program run on every Raspberry Pi
# (cmake/toolchains/armv6-linux-gnueabi.cmake; run under qemu-user's
# qemu-arm), and pefile, which reads the 32-bit .exe's headers and version
# resource where no Wine runs it.
packages+=(g++-arm-linux-gnueabi python3-pefile)
# LLVM's C++ library, for the libc++ build.
packages+=(libc++-dev libc++abi-dev)
# WebAssembly: clang's wasm32-wasi target with its C and C++ libraries, and
# its linker (wasm-ld, in lld) and LLVM's archiver, which clang only
# recommends; binaryen's wasm-opt (Asyncify); Debian's own Node.js (18) to
# run the module and build the page, and its npm, which installs the
# terminal and the tests' tree from the lockfiles (and the workflows'
# linter); the browsers and the driver of the page's tests.
packages+=(lld llvm wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32)
packages+=(binaryen nodejs npm chromium chromium-driver python3-selenium firefox-esr)
# WebKit, the engine of Safari: WebKitGTK's MiniBrowser, its WebDriver, and
# a display without a screen for it (Xvfb, which the test starts itself,
# with a cookie of its own).
packages+=(libwebkit2gtk-4.1-0 webkit2gtk-driver xvfb)
# The page printed to PDF is read by poppler's pdftotext and pdftoppm, and
# the worksheet's QR codes by ZBar's zbarimg: the tests' alone.
packages+=(poppler-utils zbar-tools)
# The workflows' scripts are checked with shellcheck, and curl fetches the
# pinned fast_float headers where a system has none (its test fetches from a
# folder of this machine's own).
packages+=(shellcheck curl)

# Taken where this system's packages have them, and left to another way
# where not: Ubuntu 22.04 has no libfast-float-dev, and its job fetches the
# pinned headers instead (scripts/fetch-fast-float.sh).
where_offered=()
case ${1:-} in
  "") ;;
  native)
    packages=(cmake g++ googletest libgtest-dev libmpfr-dev python3 time zip lintian mandoc groff
      man-db locales unzip git curl)
    where_offered=(libfast-float-dev)
    ;;
  # CMake and g++, and make, which CMake only recommends and a minimal
  # Debian lacks.
  program)
    packages=(cmake g++ make)
    where_offered=(libfast-float-dev)
    ;;
  *)
    echo "usage: $0 [native|program]" >&2
    exit 2
    ;;
esac

# A Node.js from outside Debian (nodejs of another archive) carries its own
# npm, which Debian's npm package could not be installed beside: a working
# npm command counts as the package.
installed() {
  [ "$1" != npm ] || ! npm --version >/dev/null 2>&1 || return 0
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
offered_missing=()
for package in "${where_offered[@]}"; do
  installed "$package" || offered_missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && [ ${#offered_missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
for package in "${offered_missing[@]}"; do
  if apt-cache show "$package" >/dev/null 2>&1; then
    missing+=("$package")
  else
    echo "Not among this system's packages, left out: $package"
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
