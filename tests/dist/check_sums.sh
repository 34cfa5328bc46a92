#!/usr/bin/env bash
# Checks dist/ as a whole: it holds exactly the files of the release, every
# one of them listed in SHA256SUMS with the right hash, and release notes
# that are one version's text without the changelog's headings.
#
#   check_sums.sh DIST VERSION
set -euo pipefail
dist=$1 version=$2
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/../packages/checks.sh"

expected_files="SHA256SUMS kwadratowa-$version-notes.md kwadratowa-$version-win32.zip \
kwadratowa-$version-win64.zip kwadratowa-$version.html kwadratowa-$version.tar.gz \
kwadratowa_${version}_amd64.deb kwadratowa_${version}_arm64.deb kwadratowa_${version}_armhf.deb \
kwadratowa_${version}_i386.deb"
files=$(cd "$dist" && find . -mindepth 1 -printf '%f\n' | LC_ALL=C sort | xargs)
[ "$files" = "$expected_files" ] || fail "dist/ holds $files, not $expected_files"

# Every file but SHA256SUMS itself, each once, as a user checks them.
listed=$(awk '{ print $2 }' "$dist/SHA256SUMS" | LC_ALL=C sort | xargs)
[ "$listed" = "${expected_files#SHA256SUMS }" ] || fail "SHA256SUMS lists $listed"
(cd "$dist" && sha256sum --check --strict SHA256SUMS) || fail "sha256sum -c SHA256SUMS fails"

notes=$dist/kwadratowa-$version-notes.md
[ -s "$notes" ] || fail "the release notes are empty"
! grep -q '^## ' "$notes" || fail "the release notes hold a version's heading: $(grep '^## ' "$notes" | head -1)"
if [ -z "$(head -1 "$notes")" ] || [ -z "$(tail -1 "$notes")" ]; then
  fail "the release notes start or end with a blank line"
fi
finish
