#!/usr/bin/env bash
# Where no package installs fast_float (Ubuntu 22.04), its pinned headers are
# fetched into a folder by scripts/fetch-fast-float.sh and the build is
# pointed at it with FastFloat_ROOT. Each case here runs that way on this
# machine, with the system's fast_float hidden from CMake as on such a system:
# the headers this build uses stand in for the fast_float project's tagged
# sources (fast_float_pinned holds them against the committed sums).
#
#   fast_float_folder.sh CASE SOURCE_DIR CXX_COMPILER HEADERS_DIR WORK_DIR
#
#   fetched_folder_built    the checked folder is found and compiled against
#   changed_header_refused  a header one byte off is refused, no folder made
#   root_missing_refused    FastFloat_ROOT naming no folder fails the configure
#   nothing_says_install    neither the package nor a folder: the message says
#                           what to install or pass
set -euo pipefail
case_name=$1
source_dir=$2
cxx=$3
build_headers=$4
work=$5

# As on a system without the package: nothing names a folder beforehand.
unset FastFloat_ROOT CMAKE_PREFIX_PATH
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "FAIL ($case_name): $*" >&2
  exit 1
}

# Configures the program alone (no test libraries) in $work/build, the
# system's fast_float out of CMake's sight; the output in $work/configure.log.
configure_hidden() {
  cmake -S "$source_dir" -B "$work/build" -G "Unix Makefiles" -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_COMPILER="$cxx" \
    "-DCMAKE_IGNORE_PREFIX_PATH=/;/usr;/usr/local" \
    "-DCMAKE_IGNORE_PATH=/include;/usr/include;/usr/local/include" \
    "$@" >"$work/configure.log" 2>&1
}

# Makes a copy of the build's headers, as the tagged sources hold them.
stand_in_source() {
  mkdir -p "$work/source"
  cp -R "$build_headers/fast_float" "$work/source/"
}

case $case_name in
  fetched_folder_built)
    stand_in_source
    KWADRATOWA_FAST_FLOAT_SOURCE="file://$work/source" \
      bash "$source_dir/scripts/fetch-fast-float.sh" "$work/fast-float" ||
      fail "the fetch from an unchanged copy of the headers failed"
    configure_hidden -DFastFloat_ROOT="$work/fast-float" ||
      fail "the configure with FastFloat_ROOT=$work/fast-float failed: $(cat "$work/configure.log")"
    make -C "$work/build/src" decimal_to_double.cpp.o >"$work/make.log" 2>&1 ||
      fail "decimal_to_double.cpp does not compile against the folder: $(cat "$work/make.log")"
    depfile=$work/build/src/CMakeFiles/kwadratowa_core.dir/decimal_to_double.cpp.o.d
    grep -q "$work/fast-float/include/fast_float/fast_float.h" "$depfile" ||
      fail "decimal_to_double.cpp was not compiled with the folder's fast_float.h ($depfile)"
    if grep -q "$build_headers/fast_float/" "$depfile"; then
      fail "decimal_to_double.cpp still read the fast_float of $build_headers ($depfile)"
    fi
    ;;
  changed_header_refused)
    stand_in_source
    # One byte of one header changed: a space added at its end.
    printf ' ' >>"$work/source/fast_float/float_common.h"
    if KWADRATOWA_FAST_FLOAT_SOURCE="file://$work/source" \
      bash "$source_dir/scripts/fetch-fast-float.sh" "$work/fast-float" 2>"$work/fetch.log"; then
      fail "a changed float_common.h was accepted"
    fi
    grep -q "float_common.h" "$work/fetch.log" || fail "the refusal names no file: $(cat "$work/fetch.log")"
    [ ! -e "$work/fast-float" ] || fail "the refused headers were put in $work/fast-float"
    [ -z "$(find "$work" -maxdepth 1 -name 'fast-float.partial.*')" ] || fail "the fetch left its partial folder"
    ;;
  root_missing_refused)
    if configure_hidden -DFastFloat_ROOT="$work/no-such-folder"; then
      fail "the configure with a FastFloat_ROOT that names no folder passed"
    fi
    grep -q "Could NOT find FastFloat" "$work/configure.log" ||
      fail "no fast_float message: $(cat "$work/configure.log")"
    ;;
  nothing_says_install)
    if configure_hidden; then
      fail "the configure without any fast_float passed"
    fi
    for hint in "apt-get install libfast-float-dev" "scripts/fetch-fast-float.sh" "FastFloat_ROOT"; do
      grep -q -F "$hint" "$work/configure.log" ||
        fail "the message does not say \"$hint\": $(cat "$work/configure.log")"
    done
    ;;
  *)
    fail "no such case"
    ;;
esac
rm -rf "$work"
echo "ok: $case_name"
