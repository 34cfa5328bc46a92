#!/usr/bin/env bash
# Refuses to let a release go out unless its files are the very ones the
# release's check job made and checked (.github/workflows/release.yml): the
# folder holds SHA256SUMS and exactly the files it lists, each with its sum,
# and SHA256SUMS itself has the SHA-256 that the check job gave as its
# output, which reaches the publishing job apart from the files. Each
# refusal names the file.
#
#   verify-release-files.sh FOLDER SHA256SUMS_HASH
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 FOLDER SHA256SUMS_HASH" >&2
  exit 2
fi
folder=$1 expected=$2

refused=0
refuse() {
  echo "verify-release-files: $*" >&2
  refused=1
}

sums=$folder/SHA256SUMS
if [ ! -f "$sums" ]; then
  refuse "$folder holds no SHA256SUMS"
  exit 1
fi
actual=$(sha256sum <"$sums" | cut -d' ' -f1)
[ "$actual" = "$expected" ] ||
  refuse "$sums has SHA-256 $actual, not the checked one's, $expected"

# What SHA256SUMS lists, and what the folder holds (anything but a plain
# file is refused: a release attaches files).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed 's/^[0-9a-f]\{64\} [ *]//' "$sums" | LC_ALL=C sort >"$work/listed"
(cd "$folder" && find . -mindepth 1 ! -name SHA256SUMS -printf '%P\n') | LC_ALL=C sort >"$work/held"
while IFS= read -r name; do
  refuse "$name is in $folder but not in SHA256SUMS"
done < <(LC_ALL=C comm -13 "$work/listed" "$work/held")
while IFS= read -r name; do
  refuse "$name is in SHA256SUMS but not in $folder"
done < <(LC_ALL=C comm -23 "$work/listed" "$work/held")
while IFS= read -r name; do
  [ -f "$folder/$name" ] || refuse "$name is not a plain file"
done <"$work/held"

# Each sum, as a user checks a download.
if ! failures=$(cd "$folder" && sha256sum --check --strict --quiet SHA256SUMS 2>&1); then
  refuse "a file does not match its sum: ${failures//$'\n'/; }"
fi

[ "$refused" -eq 0 ] || exit 1
echo "verified: the $(wc -l <"$work/listed") files of $folder and SHA256SUMS are the checked ones"
