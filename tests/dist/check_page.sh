#!/usr/bin/env bash
# Opens the web page of dist/ from disk in headless Chromium, with the
# network cut off, and types the example's answers into it, one to a line
# and all on one line (tests/web/browser_test.py): the terminal in the page must
# show what the amd64 package's program shows on a Linux terminal for the
# same keys; that program's report is held against the expected one by the
# check of that package. Also: the page names the release's version, and
# knows the address the release was given for it (ADDRESS_FILE, which
# scripts/dist.sh wrote; empty: none), where its links then point.
#
#   check_page.sh PAGE DEB SOURCE_DIR VERSION ADDRESS_FILE
set -euo pipefail
page=$1 deb=$2 source_dir=$3 version=$4 address_file=$5
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/../packages/checks.sh"
start_package_check "$page"

grep -q "<title>kwadratowa $version: " "$page" || fail "$(basename "$page")'s title names no kwadratowa $version"
address=$(cat "$address_file")
if [ -n "$address" ]; then
  grep -q -F "<link rel=\"canonical\" href=\"$address\">" "$page" ||
    fail "$(basename "$page") does not know its address $address"
else
  ! grep -q '<link rel="canonical"' "$page" || fail "$(basename "$page") names an address, though the release knows none"
fi
dpkg-deb -x "$deb" "$work/root"
# The package's program on a Linux terminal, then the page against it, the
# browser in a folder of the check's own.
export KWADRATOWA_NATIVE_SCREENS=$work/screens.json KWADRATOWA_BROWSER_HOME=$work/browsers
/usr/bin/python3 "$source_dir/tests/web/native_screens.py" "$work/root/usr/bin/kwadratowa" \
  "$KWADRATOWA_NATIVE_SCREENS" || fail "the package's program did not run on a terminal"
/usr/bin/python3 "$source_dir/tests/web/browser_test.py" chromium "$(realpath "$page")" \
  "example run" "all on one line" ||
  fail "$(basename "$page") in Chromium does not answer as the program does"
finish
