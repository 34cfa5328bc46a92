#!/usr/bin/env bash
# Opens the web page of dist/ from disk in headless Chromium, with the
# network cut off, and types the example's answers into it, one to a line
# and all on one line (tests/web/browser_test.py): the terminal in the page must
# show what the amd64 package's program shows on a Linux terminal for the
# same keys; that program's report is held against the expected one by the
# check of that package. Also: the page names the release's version.
#
#   check_page.sh PAGE DEB SOURCE_DIR VERSION
set -euo pipefail
page=$1 deb=$2 source_dir=$3 version=$4
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/../packages/checks.sh"
start_package_check "$page"

grep -q "<title>kwadratowa $version: " "$page" || fail "$(basename "$page")'s title names no kwadratowa $version"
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
