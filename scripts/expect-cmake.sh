#!/usr/bin/env bash
# Fails unless the cmake and ctest first on PATH are the CMake VERSION that a
# job of the forge names: VERSION 3.22 takes any 3.22.x, VERSION 4 any 4.x.
# A runner image can put another CMake ahead of the one a job means (Ubuntu
# 22.04's has CMake 3.31 in /usr/local/bin, before apt's 3.22 in /usr/bin),
# and its own moves with each image: the job then stops here, saying which
# CMake it found and where, instead of passing on a CMake it does not name.
#
#   expect-cmake.sh VERSION
#
# Written for bash 3.2 too, macOS's /bin/bash.
set -euo pipefail
if [ $# -ne 1 ] || ! [[ $1 =~ ^[0-9]+(\.[0-9]+)?$ ]]; then
  echo "usage: $0 VERSION (a major version, or major.minor: 4, 3.22)" >&2
  exit 2
fi
expected=$1

failed=0
for tool in cmake ctest; do
  if ! found=$(command -v "$tool"); then
    echo "expect-cmake: no $tool on PATH; the job names CMake $expected" >&2
    failed=1
    continue
  fi
  # "cmake version 3.22.1", "ctest version 3.22.1": the version is the
  # first line's third word.
  version=$("$tool" --version | sed -n '1s/^[a-z]* version \([0-9][0-9.]*\).*$/\1/p')
  case $version in
    "$expected" | "$expected".*)
      echo "$tool $version, $found: CMake $expected, as the job names it"
      ;;
    *)
      echo "expect-cmake: $found is $tool ${version:-of no version it says}, not CMake $expected as the job names it" >&2
      failed=1
      ;;
  esac
done
exit "$failed"
