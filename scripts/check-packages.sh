#!/usr/bin/env bash
# Builds the packages and checks them as users meet them: the .deb's control
# fields, file list and lintian's verdict, and the program unpacked from it;
# the Windows .zip's three files, and its program under Wine; the manual
# page; and what cmake --install puts into a prefix.
#
# Needs the release, aarch64 and mingw builds and the mingw build's Wine
# prefix, which their tests make (scripts/test.sh runs them before this).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/common.sh
source scripts/common.sh

version=$(project_version build/release)
# Every file in a package carries this date (cmake/package_date.cmake).
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Compares two files byte for byte; on a difference says what and shows it.
same_bytes() {
  local what=$1 expected=$2 actual=$3
  if ! cmp -s "$expected" "$actual"; then
    fail "$what differs from what is expected"
    diff <(od -c "$expected") <(od -c "$actual") | head -20 >&2 || true
  fi
}

# ---- What a run on `1 -3 2` prints -----------------------------------------

printf '1 -3 2\n' >"$work/answers"
report 1 -3 2 1 1 0 1 2 >"$work/report"
# The same on Windows: CR LF line ends, then what cmd.exe's PAUSE prints
# when standard input has nothing left.
sed 's/$/\r/' "$work/report" >"$work/report-windows"
: | wine cmd /c PAUSE >>"$work/report-windows"

# Runs `program` (after the words of an emulator, if any) on the answers,
# standard input being a pipe as in the manual page's example, and holds its
# output and exit status against `expected`.
check_run() {
  local what=$1 expected=$2
  shift 2
  local status=0
  "$@" <"$work/answers" >"$work/output" || status=$?
  [ "$status" -eq 0 ] || fail "$what exits with $status on 1 -3 2"
  same_bytes "$what's report on 1 -3 2" "$expected" "$work/output"
}

# ---- The manual page -----------------------------------------------------------

echo "-- kwadratowa.1"
groff -man -ww -z kwadratowa.1 2>"$work/groff" || fail "groff cannot render kwadratowa.1"
[ ! -s "$work/groff" ] || fail "groff warns about kwadratowa.1: $(cat "$work/groff")"
mandoc -T lint kwadratowa.1 >"$work/mandoc" 2>&1 || fail "mandoc -T lint fails on kwadratowa.1"
[ ! -s "$work/mandoc" ] || fail "mandoc -T lint: $(cat "$work/mandoc")"
# The example is the real output: the lines under the command, unescaped.
sed -n '/^\.nf$/,/^\.fi$/p' kwadratowa.1 | sed '1,2d;$d' | sed 's/\\-/-/g; s/\\&//g' \
  >"$work/page-example"
same_bytes "the manual page's example" "$work/report" "$work/page-example"

# ---- Debian packages -------------------------------------------------------

# The control fields a package must have, no more (no Depends: it is static).
expected_fields='Architecture Description Installed-Size Maintainer Package Priority Section Version'

check_deb() {
  local deb=$1 arch=$2
  shift 2
  local name
  name=$(basename "$deb")
  echo "-- $name"
  [ -f "$deb" ] || {
    fail "$deb was not made"
    return
  }

  # Metadata.
  local fields
  fields=$(dpkg-deb --field "$deb" | sed -n 's/^\([A-Za-z-]*\):.*/\1/p' | sort | xargs)
  [ "$fields" = "$expected_fields" ] || fail "$name has the fields $fields"
  local field expected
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

  # Files, owners, modes and dates.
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
    '-rw-r--r-- root/root ./usr/share/doc/kwadratowa/changelog.gz' \
    '-rw-r--r-- root/root ./usr/share/doc/kwadratowa/copyright' \
    'drwxr-xr-x root/root ./usr/share/lintian/' \
    'drwxr-xr-x root/root ./usr/share/lintian/overrides/' \
    '-rw-r--r-- root/root ./usr/share/lintian/overrides/kwadratowa' \
    'drwxr-xr-x root/root ./usr/share/man/' \
    'drwxr-xr-x root/root ./usr/share/man/man1/' \
    '-rw-r--r-- root/root ./usr/share/man/man1/kwadratowa.1.gz' >"$work/expected-files"
  same_bytes "$name's file list" "$work/expected-files" "$work/files"
  local date
  date=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M')
  awk '{ print $4, $5 }' "$work/contents" | sort -u >"$work/dates"
  [ "$(cat "$work/dates")" = "$date" ] ||
    fail "$name: files dated $(xargs <"$work/dates"), not $date (the last commit)"

  # Lintian: no error, no warning (the overrides in the package say why).
  lintian --fail-on error,warning --display-info --show-overrides "$deb" 2>&1 |
    grep -v '^running with root privileges' || true
  lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian finds errors or warnings in $name"

  # Unpacked: the program runs, the texts are what the source holds.
  local root=$work/deb-$arch
  dpkg-deb -x "$deb" "$root"
  check_run "$name's kwadratowa" "$work/report" "$@" "$root/usr/bin/kwadratowa"
  local doc=$root/usr/share/doc/kwadratowa
  same_bytes "$name's README.md" README.md "$doc/README.md"
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
    "$doc/copyright" || fail "$name: copyright is not in Debian's format"
  grep -q '^License: Expat$' "$doc/copyright" || fail "$name: copyright names no Expat licence"
  # gzip -9n: no name, no date (bytes 4 to 8 zero), maximum compression (byte 9 = 2).
  local page
  for page in "$doc/changelog.gz" "$root/usr/share/man/man1/kwadratowa.1.gz"; do
    [ "$(od -An -tx1 -j3 -N6 "$page" | xargs)" = "00 00 00 00 00 02" ] ||
      fail "$name: ${page#"$root"/} is not compressed with gzip -9n"
  done
  gzip -dc "$root/usr/share/man/man1/kwadratowa.1.gz" >"$work/page"
  same_bytes "$name's manual page" kwadratowa.1 "$work/page"
}

cmake --build --preset release --target package
cmake --build --preset aarch64 --target package
check_deb "build/release/kwadratowa_${version}_amd64.deb" amd64
check_deb "build/aarch64/kwadratowa_${version}_arm64.deb" arm64 qemu-aarch64

# ---- The Windows .zip ----------------------------------------------------------

# Compares a text with the source file it was made of, given CR LF line ends.
same_text_crlf() {
  local what=$1 source=$2 text=$3
  sed 's/$/\r/' "$source" >"$work/crlf"
  same_bytes "$what" "$work/crlf" "$text"
}

cmake --build --preset mingw --target package
zip=build/mingw/kwadratowa-${version}-win64.zip
echo "-- $(basename "$zip")"
if [ ! -f "$zip" ]; then
  fail "$zip was not made"
else
  [ "$(unzip -Z1 "$zip" | sort | xargs)" = "LICENSE.txt README.txt kwadratowa.exe" ] ||
    fail "$zip holds $(unzip -Z1 "$zip" | xargs)"
  # To the minute: a .zip keeps local times in steps of two seconds.
  [ "$(TZ=UTC unzip -Z -T "$zip" | awk '/^-/ { print substr($7, 1, 13) }' | sort -u)" = \
    "$(date -u -d "@$epoch" '+%Y%m%d.%H%M')" ] || fail "$zip: files not dated as the last commit"
  # No owner IDs, no second date: no extra field at all.
  ! unzip -Z -v "$zip" | grep 'length of extra field:' | grep -qv ' 0 bytes$' ||
    fail "$zip records extra fields (the builder's IDs?)"
  mkdir "$work/zip"
  unzip -q "$zip" -d "$work/zip"
  same_text_crlf "the .zip's README.txt" README.md "$work/zip/README.txt"
  same_text_crlf "the .zip's LICENSE.txt" LICENSE "$work/zip/LICENSE.txt"
  check_run "the .zip's kwadratowa.exe" "$work/report-windows" \
    wine "$work/zip/kwadratowa.exe"
fi

# ---- cmake --install -------------------------------------------------------

# Installs a build into an empty prefix and lists what arrived, with modes.
install_into() {
  local build=$1 prefix=$2
  cmake --install "$build" --prefix "$prefix" >/dev/null
  (cd "$prefix" && find . -type f -printf '%m %P\n' | sort)
}

echo "-- cmake --install"
prefix=$work/prefix
[ "$(install_into build/release "$prefix" | xargs)" = "644 share/doc/kwadratowa/LICENSE \
644 share/doc/kwadratowa/README.md 644 share/man/man1/kwadratowa.1 755 bin/kwadratowa" ] ||
  fail "cmake --install put in: $(install_into build/release "$prefix" | xargs)"
same_bytes "the installed program" build/release/src/kwadratowa "$prefix/bin/kwadratowa"
same_bytes "the installed manual page" kwadratowa.1 "$prefix/share/man/man1/kwadratowa.1"
same_bytes "the installed README.md" README.md "$prefix/share/doc/kwadratowa/README.md"
same_bytes "the installed LICENSE" LICENSE "$prefix/share/doc/kwadratowa/LICENSE"
check_run "the installed kwadratowa" "$work/report" "$prefix/bin/kwadratowa"

prefix=$work/prefix-windows
[ "$(install_into build/mingw "$prefix" | cut -d' ' -f2 | xargs)" = \
  "LICENSE.txt README.txt kwadratowa.exe" ] ||
  fail "cmake --install of the Windows build put in: $(install_into build/mingw "$prefix" | xargs)"
same_bytes "the installed kwadratowa.exe" build/mingw/src/kwadratowa.exe "$prefix/kwadratowa.exe"
same_text_crlf "the installed README.txt" README.md "$prefix/README.txt"
same_text_crlf "the installed LICENSE.txt" LICENSE "$prefix/LICENSE.txt"

if [ "$failures" -ne 0 ]; then
  echo "$failures package checks failed" >&2
  exit 1
fi
echo "All package checks passed"
