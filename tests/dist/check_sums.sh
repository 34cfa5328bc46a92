#!/usr/bin/env bash
# Checks dist/ as a whole: it holds exactly the files a user downloads,
# every one of them listed in SHA256SUMS with the right hash. The release
# notes are the release page's text, not a download: neither in dist/ nor
# in SHA256SUMS (check_notes.sh checks them).
#
#   check_sums.sh DIST VERSION
set -euo pipefail
dist=$1 version=$2
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/../packages/checks.sh"

expected_files="SHA256SUMS kwadratowa-$version-win32.zip \
kwadratowa-$version-win64.zip kwadratowa-$version.html kwadratowa-$version.tar.gz \
kwadratowa_${version}_amd64.deb kwadratowa_${version}_arm64.deb kwadratowa_${version}_armhf.deb \
kwadratowa_${version}_i386.deb"
files=$(cd "$dist" && find . -mindepth 1 -printf '%f\n' | LC_ALL=C sort | xargs)
[ "$files" = "$expected_files" ] || fail "dist/ holds $files, not $expected_files"

# Every file but SHA256SUMS itself, each once, as a user checks them.
listed=$(awk '{ print $2 }' "$dist/SHA256SUMS" | LC_ALL=C sort | xargs)
[ "$listed" = "${expected_files#SHA256SUMS }" ] || fail "SHA256SUMS lists $listed"
(cd "$dist" && sha256sum --check --strict SHA256SUMS) || fail "sha256sum -c SHA256SUMS fails"

finish
