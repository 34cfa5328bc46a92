#!/usr/bin/env bash
# Checks the Debian package a build made: its control fields, its files
# (owners, modes, dates), lintian's verdict, and, unpacked, the program (it
# prints what the built one prints), the documents and manual pages (those
# the build wrote, compressed as Debian wants) and the pages as man finds
# them.
#
#   check_deb.sh DEB BUILD_DIR VERSION ARCH [EMULATOR...]
set -euo pipefail
deb=$1 build_dir=$2 version=$3 arch=$4
shift 4
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/checks.sh"
name=$(basename "$deb")
epoch=$(source_epoch "$build_dir")
start_package_check "$deb"

# ---- Control fields ----------------------------------------------------------

# The fields a package must have, no more (no Depends: the program is static).
expected_fields='Architecture Description Installed-Size Maintainer Package Priority Section Version'
fields=$(dpkg-deb --field "$deb" | sed -n 's/^\([A-Za-z-]*\):.*/\1/p' | sort | xargs)
[ "$fields" = "$expected_fields" ] || fail "$name has the fields $fields"
for field in Package:kwadratowa Version:"$version" Architecture:"$arch" Section:math \
  Description:'Analyses one quadratic function'; do
  expected=${field#*:}
  [ "$(dpkg-deb --field "$deb" "${field%%:*}" | head -1)" = "$expected" ] ||
    fail "$name: ${field%%:*} is not $expected"
done
dpkg-deb --field "$deb" Maintainer | grep -qE '^[^<>]+ <[^@<>]+@[^@<>]+>$' ||
  fail "$name: the Maintainer is no name and address"
[ "$(dpkg-deb --field "$deb" Description | wc -l)" -ge 3 ] ||
  fail "$name has no long description"

# ---- Files, owners, modes and dates ------------------------------------------

TZ=UTC dpkg-deb --contents "$deb" >"$work/contents"
awk '{ print $1, $2, $6 }' "$work/contents" >"$work/files"
printf '%s\n' \
  'drwxr-xr-x root/root ./usr/' \
  'drwxr-xr-x root/root ./usr/bin/' \
  '-rwxr-xr-x root/root ./usr/bin/kwadratowa' \
  'drwxr-xr-x root/root ./usr/share/' \
  'drwxr-xr-x root/root ./usr/share/doc/' \
  'drwxr-xr-x root/root ./usr/share/doc/kwadratowa/' \
  '-rw-r--r-- root/root ./usr/share/doc/kwadratowa/README.md' \
  '-rw-r--r-- root/root ./usr/share/doc/kwadratowa/README.pl.md' \
  '-rw-r--r-- root/root ./usr/share/doc/kwadratowa/changelog.gz' \
  '-rw-r--r-- root/root ./usr/share/doc/kwadratowa/copyright' \
  'drwxr-xr-x root/root ./usr/share/lintian/' \
  'drwxr-xr-x root/root ./usr/share/lintian/overrides/' \
  '-rw-r--r-- root/root ./usr/share/lintian/overrides/kwadratowa' \
  'drwxr-xr-x root/root ./usr/share/man/' \
  'drwxr-xr-x root/root ./usr/share/man/man1/' \
  '-rw-r--r-- root/root ./usr/share/man/man1/kwadratowa.1.gz' \
  'drwxr-xr-x root/root ./usr/share/man/pl/' \
  'drwxr-xr-x root/root ./usr/share/man/pl/man1/' \
  '-rw-r--r-- root/root ./usr/share/man/pl/man1/kwadratowa.1.gz' >"$work/expected-files"
same_bytes "$name's file list" "$work/expected-files" "$work/files"
date=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M')
awk '{ print $4, $5 }' "$work/contents" | sort -u >"$work/dates"
[ "$(cat "$work/dates")" = "$date" ] ||
  fail "$name: files dated $(xargs <"$work/dates"), not $date (the source tree's date)"

# ---- Lintian: no error, no warning (the overrides in the package say why) -----

lintian --fail-on error,warning --display-info --show-overrides "$deb" 2>&1 |
  grep -v '^running with root privileges' || true
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian finds errors or warnings in $name"

# ---- Unpacked ----------------------------------------------------------------

root=$work/root
dpkg-deb -x "$deb" "$root"
echo 1 -3 2 | "$@" "$build_dir/src/kwadratowa" >"$work/expected-run"
status=0
echo 1 -3 2 | "$@" "$root/usr/bin/kwadratowa" >"$work/run" || status=$?
[ "$status" -eq 0 ] || fail "$name's kwadratowa exits with $status on 1 -3 2"
same_bytes "$name's kwadratowa's report on 1 -3 2" "$work/expected-run" "$work/run"

doc=$root/usr/share/doc/kwadratowa
for readme in README.md README.pl.md; do
  same_bytes "$name's $readme" "$build_dir/doc/$readme" "$doc/$readme"
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
  "$doc/copyright" || fail "$name: copyright is not in Debian's format"
grep -q '^License: Expat$' "$doc/copyright" || fail "$name: copyright names no Expat licence"
gzip -dc "$doc/changelog.gz" >"$work/changelog"
check_user_only "$name's /usr/share/doc/kwadratowa" "$doc/README.md" "$doc/README.pl.md" \
  "$doc/copyright" "$work/changelog"

# gzip -9n: no name, no date (bytes 4 to 8 zero), maximum compression (byte 9 = 2).
man=$root/usr/share/man
for file in "$doc/changelog.gz" "$man/man1/kwadratowa.1.gz" "$man/pl/man1/kwadratowa.1.gz"; do
  [ -f "$file" ] || continue # the file list names it
  [ "$(od -An -tx1 -j3 -N6 "$file" | xargs)" = "00 00 00 00 00 02" ] ||
    fail "$name: ${file#"$root"/} is not compressed with gzip -9n"
done
for language in en pl; do
  page=man1/kwadratowa.1
  [ "$language" = en ] || page=$language/$page
  [ -f "$man/$page.gz" ] || continue
  gzip -dc "$man/$page.gz" >"$work/kwadratowa.1.$language"
  built=$build_dir/man/kwadratowa.1
  [ "$language" = en ] || built=$build_dir/man/$language/kwadratowa.1
  # The page the build wrote, which the man_page checks read.
  same_bytes "$name's $page" "$built" "$work/kwadratowa.1.$language"
done
check_man_finds "$name" "$man" .gz
finish
