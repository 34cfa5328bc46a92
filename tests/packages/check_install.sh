#!/usr/bin/env bash
# Checks what `cmake --install` of a build puts into an empty prefix: the
# files, their modes and bytes (each the one the build wrote), the manual
# pages as man finds them, the program run from there; then that the
# build's uninstall.cmake takes out exactly those files, no other and none
# that a Debian package owns.
#
#   check_install.sh BUILD_DIR SOURCE_DIR [EMULATOR...]
#
# On a Windows build the prefix gets the folder of the .zip (see
# check_windows_texts.sh for its texts).
set -euo pipefail
build_dir=$1 source_dir=$2
shift 2
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/checks.sh"

prefix=$work/prefix
# Its own record of installed files: a real install's stays untouched.
export KWADRATOWA_INSTALL_RECORD=$work/installed_files.txt
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
(cd "$prefix" && find . -type f -printf '%m %P\n' | sort) >"$work/installed"

if [ -f "$build_dir/src/kwadratowa.exe" ]; then
  printf '%s\n' '644 CZYTAJ.txt' '644 LICENSE.txt' '644 README.txt' '755 kwadratowa.exe' \
    >"$work/expected"
  same_bytes "the files installed" "$work/expected" "$work/installed"
  same_bytes "the installed kwadratowa.exe" "$build_dir/src/kwadratowa.exe" "$prefix/kwadratowa.exe"
  for text in README.txt CZYTAJ.txt LICENSE.txt; do
    same_bytes "the installed $text" "$build_dir/$text" "$prefix/$text"
  done
else
  printf '%s\n' '644 share/doc/kwadratowa/LICENSE' '644 share/doc/kwadratowa/README.md' \
    '644 share/doc/kwadratowa/README.pl.md' '644 share/man/man1/kwadratowa.1' \
    '644 share/man/pl/man1/kwadratowa.1' '755 bin/kwadratowa' >"$work/expected"
  same_bytes "the files installed" "$work/expected" "$work/installed"
  same_bytes "the installed program" "$build_dir/src/kwadratowa" "$prefix/bin/kwadratowa"
  same_bytes "the installed manual page" "$build_dir/man/kwadratowa.1" \
    "$prefix/share/man/man1/kwadratowa.1"
  same_bytes "the installed Polish manual page" "$build_dir/man/pl/kwadratowa.1" \
    "$prefix/share/man/pl/man1/kwadratowa.1"
  for readme in README.md README.pl.md; do
    same_bytes "the installed $readme" "$build_dir/doc/$readme" "$prefix/share/doc/kwadratowa/$readme"
  done
  same_bytes "the installed LICENSE" "$source_dir/LICENSE" "$prefix/share/doc/kwadratowa/LICENSE"
  check_user_only "the installed share/doc/kwadratowa" "$prefix/share/doc/kwadratowa"/*
  check_man_finds "cmake --install" "$prefix/share/man" ""

  # The installed program prints what the built one prints.
  echo 1 -3 2 | "$@" "$build_dir/src/kwadratowa" >"$work/expected-run"
  status=0
  echo 1 -3 2 | "$@" "$prefix/bin/kwadratowa" >"$work/run" || status=$?
  [ "$status" -eq 0 ] || fail "the installed kwadratowa exits with $status on 1 -3 2"
  same_bytes "the installed kwadratowa's report on 1 -3 2" "$work/expected-run" "$work/run"
fi

# ---- Uninstall ---------------------------------------------------------------

# What the install listed: its files, and the folders it created (the
# prefix was not there), each with a closing slash. Then a file of someone
# else's in one of those folders.
{
  (cd "$prefix" && find . -type f -printf '%P\n') | sed "s|^|$prefix/|"
  (cd "$prefix" && find . -mindepth 1 -type d -printf '%P\n') | sed "s|^|$prefix/|; s|$|/|"
  echo "$prefix/"
} | LC_ALL=C sort >"$work/expected-record"
LC_ALL=C sort "$KWADRATOWA_INSTALL_RECORD" >"$work/record"
same_bytes "the record of installed files" "$work/expected-record" "$work/record"
mkdir -p "$prefix/share/doc"
echo "another program's" >"$prefix/share/doc/other.txt"

# A dpkg-query that says a Debian package owns the program, as it would
# after a package installed into the same prefix: that file must stay.
if [ -f "$build_dir/src/kwadratowa.exe" ]; then
  owned=kwadratowa.exe
else
  owned=bin/kwadratowa
fi
mkdir -p "$work/dpkg"
printf '#!/bin/sh
[ "$1" = --search ] && [ "$2" = "%s" ]
' "$prefix/$owned" >"$work/dpkg/dpkg-query"
chmod +x "$work/dpkg/dpkg-query"

PATH=$work/dpkg:$PATH cmake -P "$build_dir/uninstall.cmake" >"$work/uninstall" 2>&1 ||
  fail "uninstall.cmake fails: $(cat "$work/uninstall")"
left=$(cd "$prefix" && find . -type f -printf '%P\n' | sort | xargs)
[ "$left" = "$(printf '%s\n' "$owned" share/doc/other.txt | sort | xargs)" ] ||
  fail "after uninstall.cmake the prefix holds: $left (not only $owned, which a package owns, and another program's file)"
grep -q "Kept $prefix/$owned: a Debian package owns it" "$work/uninstall" ||
  fail "uninstall.cmake does not say why it kept $owned: $(cat "$work/uninstall")"
[ ! -e "$prefix/share/doc/kwadratowa" ] || [ -f "$build_dir/src/kwadratowa.exe" ] ||
  fail "uninstall.cmake leaves the emptied share/doc/kwadratowa"
# The folders it created go when empty; those that still hold a file stay.
folders_left=$(cd "$prefix" && find . -mindepth 1 -type d -printf '%P\n' | sort | xargs)
expected_folders=$(printf '%s\n' "$(dirname "$owned")" share share/doc | grep -v '^\.$' | sort | xargs)
[ "$folders_left" = "$expected_folders" ] ||
  fail "after uninstall.cmake the prefix has the folders: $folders_left (not only $expected_folders)"
[ ! -e "$KWADRATOWA_INSTALL_RECORD" ] || fail "uninstall.cmake leaves its record behind"
rm -f "$prefix/share/doc/other.txt" "$prefix/$owned"
cmake -P "$build_dir/uninstall.cmake" >/dev/null 2>&1 || true

# A record the installing user cannot write, as after `sudo cmake --install`
# for an install as oneself: refused before anything is written, saying why.
# That user must be able to read the build, which a private folder above it
# (a clone in mktemp -d) forbids: then this part is skipped, and says so.
as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null &&
  ! "${as_user[@]}" test -r "$build_dir/cmake_install.cmake"; then
  echo "skipped: the refused install as user 65534, who cannot read $build_dir"
elif [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  echo "$prefix/bin/kwadratowa" >"$KWADRATOWA_INSTALL_RECORD"
  chmod 644 "$KWADRATOWA_INSTALL_RECORD"
  user_prefix=$work/user-prefix
  mkdir -p "$user_prefix"
  chown 65534:65534 "$user_prefix"
  chmod 755 "$work"
  status=0
  "${as_user[@]}" env HOME="$user_prefix" KWADRATOWA_INSTALL_RECORD="$KWADRATOWA_INSTALL_RECORD" \
    cmake --install "$build_dir" --prefix "$user_prefix/.local" >"$work/refused" 2>&1 || status=$?
  [ "$status" -ne 0 ] || fail "an install as another user with a record it cannot write succeeds"
  grep -q 'Nothing installed: this install could not be recorded' "$work/refused" ||
    fail "the refused install says: $(cat "$work/refused")"
  [ -z "$(ls -A "$user_prefix")" ] ||
    fail "the refused install wrote: $(ls -A "$user_prefix")"
  rm -f "$KWADRATOWA_INSTALL_RECORD"
fi
cmake -P "$build_dir/uninstall.cmake" >"$work/uninstall" 2>&1 ||
  fail "a second uninstall.cmake fails: $(cat "$work/uninstall")"
grep -q 'Nothing to uninstall' "$work/uninstall" ||
  fail "a second uninstall.cmake says: $(cat "$work/uninstall")"
finish
