#!/usr/bin/env bash
# scripts/verify-release-files.sh, which the release's publishing job runs on
# the files the check job handed it, refuses each way those files can differ
# from the checked ones: a table of one change each to a small release
# folder, with the words its refusal must print. The folder as made passes.
#
#   verify_release_files.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
verify=$source_dir/scripts/verify-release-files.sh

# A release folder as the check job leaves it, and the hash of its
# SHA256SUMS as the job's output carries it.
make_release() {
  local folder=$1
  mkdir -p "$folder"
  printf 'a package\n' >"$folder/kwadratowa_1.0.0_amd64.deb"
  printf 'a zip\n' >"$folder/kwadratowa-1.0.0-win64.zip"
  printf '<!doctype html>\n' >"$folder/kwadratowa-1.0.0.html"
  (cd "$folder" && sha256sum kwadratowa* >SHA256SUMS)
}

# shellcheck source=tests/workflows/outcomes.sh
source "$(dirname "$0")/outcomes.sh"
# check NAME EXPECTED CHANGE...: the folder made, CHANGE run in it, then the
# verification with the hash of the SHA256SUMS as made.
check() {
  local name=$1 expected=$2 folder=$work/$1/dist checked
  shift 2
  make_release "$folder"
  checked=$(sha256sum <"$folder/SHA256SUMS" | cut -d' ' -f1)
  (cd "$folder" && "$@")
  outcome "$name" "$expected" "$work/$name.log" bash "$verify" "$folder" "$checked"
}

# Each row: the case, the words of its refusal (empty: it must pass), the
# change to the folder.
check as_made "" true
check file_changed "kwadratowa-1.0.0-win64.zip: FAILED" sh -c 'printf x >>kwadratowa-1.0.0-win64.zip'
check file_missing "kwadratowa_1.0.0_amd64.deb is in SHA256SUMS but not in" rm kwadratowa_1.0.0_amd64.deb
check file_added "notes.md is in $work/file_added/dist but not in SHA256SUMS" touch notes.md
check folder_added "extra is not a plain file" mkdir extra
check sums_made_again "SHA256SUMS has SHA-256" sh -c 'printf x >>kwadratowa-1.0.0.html && sha256sum kwadratowa* >SHA256SUMS'
check sums_missing "holds no SHA256SUMS" rm SHA256SUMS

[ "$failed" -eq 0 ] || exit 1
rm -rf "$work"
echo "ok: every difference from the checked files refused, the checked files passed"
