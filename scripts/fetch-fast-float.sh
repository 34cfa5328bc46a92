#!/usr/bin/env bash
# Puts the headers of the fast_float release that the build pins, the one
# Debian 12's libfast-float-dev ships, into DEST/include/fast_float/, for a
# system that has no such package (Ubuntu 22.04): each file named in
# cmake/fast_float-<version>.sha256 is fetched from the fast_float project's
# sources tagged v<version>, and the folder is put in place only when every
# file matches its committed SHA-256. Then configure with
# -DFastFloat_ROOT=DEST (or FastFloat_ROOT=DEST in the environment).
#
# Debian's headers are byte for byte those of the tagged sources (its
# original tarball is the tag's); Debian adds only the amalgamated
# fast_float_all.h, which the program does not include, so the sums hold
# for both.
#
#   fetch-fast-float.sh DEST
#
# KWADRATOWA_FAST_FLOAT_SOURCE, when set, is fetched from instead of the
# tagged sources (an https:// or file:// URL of a folder that holds
# fast_float/): the tests fetch from a folder of this machine.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 DEST" >&2
  exit 2
fi
dest=$1
top=$(cd "$(dirname "$0")/.." && pwd)

shopt -s nullglob
sums=("$top"/cmake/fast_float-*.sha256)
if [ ${#sums[@]} -ne 1 ]; then
  echo "$0: expected one cmake/fast_float-<version>.sha256, found ${#sums[@]}" >&2
  exit 1
fi
version=${sums[0]##*/fast_float-}
version=${version%.sha256}
source=${KWADRATOWA_FAST_FLOAT_SOURCE:-https://raw.githubusercontent.com/fastfloat/fast_float/v$version/include}

if command -v sha256sum >/dev/null; then
  check=(sha256sum --strict --check --quiet)
else
  # macOS has Perl's shasum and no sha256sum.
  check=(shasum --algorithm 256 --strict --check --quiet)
fi

if [ -e "$dest" ]; then
  echo "$0: $dest exists; give a folder that does not" >&2
  exit 1
fi
mkdir -p "$(dirname "$dest")"
staging=$(mktemp -d "$dest.partial.XXXXXX")
trap 'rm -rf "$staging"' EXIT

while read -r sum path; do
  # The names are the sums file's, and only plain names in fast_float/.
  if ! [[ $sum =~ ^[0-9a-f]{64}$ && $path =~ ^fast_float/[a-z_]+\.h$ ]]; then
    echo "$0: a line of ${sums[0]} is not a sum and a header of fast_float/: $sum $path" >&2
    exit 1
  fi
  curl --fail --silent --show-error --location --proto '=https,file' \
    --create-dirs --output "$staging/include/$path" "$source/$path"
done <"${sums[0]}"

if ! (cd "$staging/include" && "${check[@]}" "${sums[0]}" >&2); then
  echo "$0: the headers fetched from $source are not fast_float $version's; nothing was put in $dest" >&2
  exit 1
fi
mv "$staging" "$dest"
trap - EXIT
echo "fast_float $version, checked, in $dest: configure with -DFastFloat_ROOT=$dest"
