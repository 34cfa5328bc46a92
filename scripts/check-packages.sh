#!/usr/bin/env bash
# Builds the packages and checks them as users meet them: the .deb's control
# fields, file list and lintian's verdict, and the program unpacked from it;
# the manual pages, English and Polish, as man finds and renders them; the
# documents, which must be for users only; the Windows .zip's files, their
# line ends and encoding, and its program under Wine; and what cmake
# --install puts into a prefix.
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

# ---- Documents ---------------------------------------------------------------

# What no document a user gets may mention: building and testing are for the
# source tree (README.md's marked parts and docs/DEVELOPING.md).
developer_words='cmake|ctest|scripts/test\.sh'

# Fails for each file that holds a developer's command.
check_user_only() {
  local what=$1 file
  shift
  for file in "$@"; do
    if grep -q -i -E "$developer_words" "$file"; then
      fail "$what: $(basename "$file") mentions $(grep -o -i -E "$developer_words" "$file" |
        sort -u | xargs), a build or test command"
    fi
  done
}

# A README as installed: without the parts between the source-tree markers
# and the blank line after each.
user_readme() {
  awk '/^<!-- source tree only -->$/ { skip = 1 }
       !skip && !after_block { print }
       after_block { after_block = 0; if ($0 != "") print }
       /^<!-- end of source tree only -->$/ { skip = 0; after_block = 1 }' "$1"
}
for readme in README.md README.pl.md; do
  user_readme "$readme" >"$work/user-$readme"
  check_user_only "$readme without its source-tree parts" "$work/user-$readme"
done

# A manual page as CMake writes it: the version in place of @PROJECT_VERSION@.
sed "s/@PROJECT_VERSION@/$version/g" man/kwadratowa.1.in >"$work/kwadratowa.1.en"
sed "s/@PROJECT_VERSION@/$version/g" man/pl/kwadratowa.1.in >"$work/kwadratowa.1.pl"

# ---- Manual pages ------------------------------------------------------------

# The program's texts that the pages quote, as it prints them: each must
# stand on one rendered line with single blanks, at every width.
quoted_texts=(
  '"Podaj wspolczynnik a: "'
  'Delta mniejsza niz 0, brak miejsc zerowych'
  'Pierwiastek z delty'
  'Miejsca zerowe'
  'kwadratowa: writing standard output failed'
  'Nacisnij dowolny klawisz, aby kontynuowac . . .'
)
page_widths=(40 60 80 100 132)

# Checks one manual page file (uncompressed), named `what`: lint, footer,
# quoted texts, and the example against a real run.
check_page() {
  local what=$1 page=$2
  echo "-- $what"
  groff -k -man -ww -Tutf8 -z "$page" 2>"$work/groff" || fail "groff cannot render $what"
  [ ! -s "$work/groff" ] || fail "groff warns about $what: $(cat "$work/groff")"
  mandoc -T lint "$page" >"$work/mandoc" 2>&1 || fail "mandoc -T lint fails on $what"
  [ ! -s "$work/mandoc" ] || fail "mandoc -T lint on $what: $(cat "$work/mandoc")"

  local width text
  for width in "${page_widths[@]}"; do
    MANWIDTH=$width LANG=C.UTF-8 LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null >"$work/rendered"
    # The footer: the program and the project's version, on the left (at
    # 40 columns the footer's three parts run into each other).
    [ "$width" -lt 80 ] || tail -n 1 "$work/rendered" | grep -q "^kwadratowa $version " ||
      fail "$what at $width columns: the footer is '$(tail -n 1 "$work/rendered")', not kwadratowa $version"
    for text in "${quoted_texts[@]}"; do
      grep -q -F -- "$text" "$work/rendered" ||
        fail "$what at $width columns does not show '$text' as the program prints it"
    done
  done

  # The example is the real output: the lines under the command, unescaped.
  sed -n '/^\.EX$/,/^\.EE$/p' "$page" | sed '1,2d;$d' | sed 's/\\-/-/g; s/\\&//g' \
    >"$work/page-example"
  same_bytes "$what's example" "$work/report" "$work/page-example"
}

# A Polish locale for man: the system's, or one made for this check alone
# (LOCPATH), where the system has none.
polish=(env -u LANGUAGE LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8)
if ! locale -a 2>/dev/null | grep -q -i -x 'pl_PL\.utf-\?8'; then
  mkdir -p "$work/locale"
  localedef -i pl_PL -f UTF-8 "$work/locale/pl_PL.UTF-8" 2>/dev/null ||
    fail "no pl_PL.UTF-8 locale, and localedef cannot make one (the locales package?)"
  polish=(env -u LANGUAGE LOCPATH="$work/locale" LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8)
fi

# `man kwadratowa` with the manual pages under `mandir`: the English page,
# and for a Polish locale the Polish one, found and rendered.
check_man_finds() {
  local what=$1 mandir=$2 suffix=$3
  local found
  found=$(env -u LANGUAGE LANG=C.UTF-8 LC_ALL=C.UTF-8 MANPATH="$mandir" man -w kwadratowa 2>&1)
  [ "$found" = "$mandir/man1/kwadratowa.1$suffix" ] ||
    fail "$what: man -w kwadratowa finds '$found', not the English page"
  found=$("${polish[@]}" MANPATH="$mandir" man -w kwadratowa 2>&1)
  [ "$found" = "$mandir/pl/man1/kwadratowa.1$suffix" ] ||
    fail "$what: with LANG=pl_PL.UTF-8, man -w kwadratowa finds '$found', not the Polish page"
  env -u LANGUAGE LANG=C.UTF-8 LC_ALL=C.UTF-8 MANPATH="$mandir" MANPAGER=cat MANWIDTH=80 man kwadratowa \
    2>&1 | grep -q '^NAME$' || fail "$what: man kwadratowa shows no English page"
  "${polish[@]}" MANPATH="$mandir" MANPAGER=cat MANWIDTH=80 man kwadratowa 2>&1 >"$work/pl-shown"
  grep -q '^NAZWA$' "$work/pl-shown" && grep -q '^ZOBACZ TAKŻE$' "$work/pl-shown" ||
    fail "$what: LANG=pl_PL.UTF-8 man kwadratowa shows no Polish page in UTF-8"
}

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
  same_bytes "$name's README.md" "$work/user-README.md" "$doc/README.md"
  same_bytes "$name's README.pl.md" "$work/user-README.pl.md" "$doc/README.pl.md"
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
    "$doc/copyright" || fail "$name: copyright is not in Debian's format"
  grep -q '^License: Expat$' "$doc/copyright" || fail "$name: copyright names no Expat licence"
  gzip -dc "$doc/changelog.gz" >"$work/changelog"
  check_user_only "$name's /usr/share/doc/kwadratowa" "$doc/README.md" "$doc/README.pl.md" \
    "$doc/copyright" "$work/changelog"
  # gzip -9n: no name, no date (bytes 4 to 8 zero), maximum compression (byte 9 = 2).
  local man=$root/usr/share/man page language
  for page in "$doc/changelog.gz" "$man/man1/kwadratowa.1.gz" "$man/pl/man1/kwadratowa.1.gz"; do
    [ -f "$page" ] || continue # the file list names it
    [ "$(od -An -tx1 -j3 -N6 "$page" | xargs)" = "00 00 00 00 00 02" ] ||
      fail "$name: ${page#"$root"/} is not compressed with gzip -9n"
  done
  for language in en pl; do
    page=$man/man1/kwadratowa.1.gz
    [ "$language" = en ] || page=$man/$language/man1/kwadratowa.1.gz
    [ -f "$page" ] || continue
    gzip -dc "$page" >"$work/page"
    same_bytes "$name's ${page#"$root"/}" "$work/kwadratowa.1.$language" "$work/page"
    check_page "$name's ${page#"$root"/}" "$work/page"
  done
  check_man_finds "$name" "$man" .gz
}

cmake --build --preset release --target package
cmake --build --preset aarch64 --target package
check_deb "build/release/kwadratowa_${version}_amd64.deb" amd64
check_deb "build/aarch64/kwadratowa_${version}_arm64.deb" arm64 qemu-aarch64

# ---- The Windows .zip ----------------------------------------------------------

# The Windows texts as they must be: the version in place of
# @PROJECT_VERSION@, CR LF line ends, and the Polish one in UTF-8 with a
# byte-order mark (Notepad shows its letters right only so).
sed "s/@PROJECT_VERSION@/$version/g; s/$/\r/" windows/README.txt.in >"$work/README.txt"
{
  printf '\357\273\277'
  sed "s/@PROJECT_VERSION@/$version/g; s/$/\r/" windows/CZYTAJ.txt.in
} >"$work/CZYTAJ.txt"
sed 's/$/\r/' LICENSE >"$work/LICENSE.txt"

# Checks the texts of a Windows folder, `what` naming where they are.
check_windows_texts() {
  local what=$1 folder=$2 text
  for text in README.txt CZYTAJ.txt LICENSE.txt; do
    same_bytes "$what $text" "$work/$text" "$folder/$text"
    # Every line ends in CR LF: no LF without its CR before it.
    [ "$(tr -d '\r' <"$folder/$text" | wc -c)" -eq "$(($(wc -c <"$folder/$text") - $(wc -l <"$folder/$text")))" ] ||
      fail "$what $text has lines that do not end in CR LF"
  done
  [ "$(head -c 3 "$folder/CZYTAJ.txt" | od -An -tx1 | xargs)" = "ef bb bf" ] ||
    fail "$what CZYTAJ.txt does not start with the UTF-8 byte-order mark"
  iconv -f UTF-8 -t UTF-8 "$folder/CZYTAJ.txt" >/dev/null 2>&1 ||
    fail "$what CZYTAJ.txt is not UTF-8"
  ! LC_ALL=C grep -q '[^[:print:][:space:]]' "$folder/README.txt" ||
    fail "$what README.txt is not plain ASCII"
  for text in README.txt CZYTAJ.txt; do
    grep -q "kwadratowa $version" "$folder/$text" ||
      fail "$what $text does not name kwadratowa $version"
  done
  check_user_only "$what texts" "$folder/README.txt" "$folder/CZYTAJ.txt" "$folder/LICENSE.txt"
}

cmake --build --preset mingw --target package
zip=build/mingw/kwadratowa-${version}-win64.zip
echo "-- $(basename "$zip")"
if [ ! -f "$zip" ]; then
  fail "$zip was not made"
else
  [ "$(unzip -Z1 "$zip" | sort | xargs)" = "CZYTAJ.txt LICENSE.txt README.txt kwadratowa.exe" ] ||
    fail "$zip holds $(unzip -Z1 "$zip" | xargs)"
  # To the minute: a .zip keeps local times in steps of two seconds.
  [ "$(TZ=UTC unzip -Z -T "$zip" | awk '/^-/ { print substr($7, 1, 13) }' | sort -u)" = \
    "$(date -u -d "@$epoch" '+%Y%m%d.%H%M')" ] || fail "$zip: files not dated as the last commit"
  # No owner IDs, no second date: no extra field at all.
  ! unzip -Z -v "$zip" | grep 'length of extra field:' | grep -qv ' 0 bytes$' ||
    fail "$zip records extra fields (the builder's IDs?)"
  mkdir "$work/zip"
  unzip -q "$zip" -d "$work/zip"
  check_windows_texts "the .zip's" "$work/zip"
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
644 share/doc/kwadratowa/README.md 644 share/doc/kwadratowa/README.pl.md \
644 share/man/man1/kwadratowa.1 644 share/man/pl/man1/kwadratowa.1 755 bin/kwadratowa" ] ||
  fail "cmake --install put in: $(install_into build/release "$prefix" | xargs)"
same_bytes "the installed program" build/release/src/kwadratowa "$prefix/bin/kwadratowa"
same_bytes "the installed manual page" "$work/kwadratowa.1.en" "$prefix/share/man/man1/kwadratowa.1"
same_bytes "the installed Polish manual page" "$work/kwadratowa.1.pl" \
  "$prefix/share/man/pl/man1/kwadratowa.1"
same_bytes "the installed README.md" "$work/user-README.md" "$prefix/share/doc/kwadratowa/README.md"
same_bytes "the installed README.pl.md" "$work/user-README.pl.md" \
  "$prefix/share/doc/kwadratowa/README.pl.md"
same_bytes "the installed LICENSE" LICENSE "$prefix/share/doc/kwadratowa/LICENSE"
check_user_only "the installed share/doc/kwadratowa" "$prefix/share/doc/kwadratowa"/*
check_man_finds "cmake --install" "$prefix/share/man" ""
check_run "the installed kwadratowa" "$work/report" "$prefix/bin/kwadratowa"

prefix=$work/prefix-windows
[ "$(install_into build/mingw "$prefix" | cut -d' ' -f2 | xargs)" = \
  "CZYTAJ.txt LICENSE.txt README.txt kwadratowa.exe" ] ||
  fail "cmake --install of the Windows build put in: $(install_into build/mingw "$prefix" | xargs)"
same_bytes "the installed kwadratowa.exe" build/mingw/src/kwadratowa.exe "$prefix/kwadratowa.exe"
check_windows_texts "the installed" "$prefix"

if [ "$failures" -ne 0 ]; then
  echo "$failures package checks failed" >&2
  exit 1
fi
echo "All package checks passed"
