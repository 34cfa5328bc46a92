#!/usr/bin/env bash
# scripts/expect-cmake.sh, which each job of the forge that runs cmake runs
# first, takes the CMake the job names and refuses any other: a table of
# stand-in cmake and ctest programs first on PATH, each printing the first
# line a CMake of that version prints, with the version the job names and
# the words the refusal must print (empty: it must pass).
#
#   expect_cmake.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

# A folder of stand-ins: cmake of one version, ctest of another ("" leaves
# the program out).
stand_ins() {
  local folder=$1 cmake_version=$2 ctest_version=$3 tool version
  mkdir -p "$folder"
  for tool in cmake ctest; do
    version=$cmake_version
    [ "$tool" = cmake ] || version=$ctest_version
    [ -n "$version" ] || continue
    printf '#!/bin/sh\nprintf "%s version %s\\n\\nCMake suite maintained and supported by Kitware (kitware.com/cmake).\\n"\n' \
      "$tool" "$version" >"$folder/$tool"
    chmod +x "$folder/$tool"
  done
}

# The one program the script runs besides cmake and ctest.
mkdir -p "$work/tools"
ln -s "$(command -v sed)" "$work/tools/sed"

# shellcheck source=tests/workflows/outcomes.sh
source "$(dirname "$0")/outcomes.sh"
# check NAME NAMED CMAKE CTEST EXPECTED: the stand-ins and sed alone on
# PATH, so that no other cmake is found.
check() {
  local name=$1 folder=$work/$1
  stand_ins "$folder" "$3" "$4"
  outcome "$name" "$5" "$work/$name.log" \
    env PATH="$folder:$work/tools" "$BASH" "$source_dir/scripts/expect-cmake.sh" "$2"
}

# Each row: the case, the version the job names, the stand-ins' cmake and
# ctest versions, the words of the refusal.
check apt_3_22 3.22 3.22.1 3.22.1 ""
check image_3_31_for_3_22 3.22 3.31.6 3.31.6 "$work/image_3_31_for_3_22/cmake is cmake 3.31.6, not CMake 3.22"
check prefix_not_minor 3.2 3.22.1 3.22.1 "is cmake 3.22.1, not CMake 3.2"
check major_4 4 4.4.2 4.4.2 ""
check major_4_takes_no_40 4 40.1.0 40.1.0 "is cmake 40.1.0, not CMake 4"
check major_3_for_4 4 3.31.6 3.31.6 "is cmake 3.31.6, not CMake 4"
check ctest_of_another_cmake 3.22 3.22.1 3.31.6 "is ctest 3.31.6, not CMake 3.22"
check no_cmake 3.22 "" 3.22.1 "no cmake on PATH"
check rc_version 4 4.1.0-rc2 4.1.0-rc2 ""
check not_a_version latest 3.22.1 3.22.1 "usage:"

[ "$failed" -eq 0 ] || exit 1
rm -rf "$work"
echo "ok: the CMake each job names taken, every other refused"
