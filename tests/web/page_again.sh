#!/bin/sh
# Builds the web page a second time, in TREE, with another time zone and
# umask and without the tests, and compares it with PAGE byte for byte.
#   sh page_again.sh SOURCE TOOLCHAIN TREE PAGE
set -eu
source=$1 toolchain=$2 tree=$3 page=$4
umask 0002
export TZ=KIR-14
unset MAKEFLAGS
rm -rf "$tree"
mkdir -p "$tree"
cmake -S "$source" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF >"$tree.log" 2>&1 &&
  cmake --build "$tree" --parallel 2 --target package >>"$tree.log" 2>&1 || {
  cat "$tree.log" >&2
  exit 1
}
again="$tree/$(basename "$page")"
if cmp "$page" "$again"; then
  echo "Both builds of the page are the same: $(sha256sum <"$page" | cut -d' ' -f1)"
else
  echo "The page differs between two builds: $page and $again" >&2
  exit 1
fi
