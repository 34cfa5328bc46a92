#!/usr/bin/env bash
# Checks one Windows .zip of dist/ as a Windows user gets it: the five files
# of its folder, the web page among them, the very page of dist/; texts that
# name the release, point at the page in the folder and give the address
# the release was given for it (ADDRESS_FILE, which scripts/dist.sh wrote;
# none: they give none); the program a console program of the right format
# with the release's version resource (check_pe.py), and, given Wine, the
# program unpacked from the .zip run on 1 -3 2: the report in CR LF, then
# the pause's prompt as cmd.exe prints it. Wine here runs 64-bit programs
# only: the 32-bit .exe is checked without running.
#
#   check_zip.sh ZIP BITS VERSION PAGE ADDRESS_FILE [WINE]
set -euo pipefail
zip=$1 bits=$2 version=$3 page=$4 address_file=$5 wine=${6:-}
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/../packages/checks.sh"
# shellcheck source=scripts/common.sh
source "$(dirname "$0")/../../scripts/common.sh"
name=$(basename "$zip")
start_package_check "$zip"

page_name=kwadratowa-$version.html
[ "$(unzip -Z1 "$zip" | LC_ALL=C sort | xargs)" = "CZYTAJ.txt LICENSE.txt README.txt $page_name kwadratowa.exe" ] ||
  fail "$name holds $(unzip -Z1 "$zip" | xargs)"
unzip -q "$zip" -d "$work/folder"
[ -f "$work/folder/$page_name" ] && same_bytes "$name's $page_name" "$page" "$work/folder/$page_name"
address=$(cat "$address_file")
for text in README.txt CZYTAJ.txt; do
  grep -q "kwadratowa $version" "$work/folder/$text" || fail "$name's $text does not name kwadratowa $version"
  grep -q "kwadratowa-$version-win$bits" "$work/folder/$text" ||
    fail "$name's $text does not name its folder, kwadratowa-$version-win$bits"
  # The page in this folder, named where the program's refusal is.
  case $text in
    CZYTAJ.txt) in_folder="plik $page_name z tego folderu" ;;
    README.txt) in_folder="double-click $page_name in this folder" ;;
  esac
  tr -d '\r' <"$work/folder/$text" | grep -q -F "$in_folder" ||
    fail "$name's $text does not say: $in_folder"
  if [ -n "$address" ]; then
    grep -q -F "$address" "$work/folder/$text" || fail "$name's $text does not give the page's address $address"
  else
    ! grep -q -E 'https?://' "$work/folder/$text" || fail "$name's $text gives an address, though the release knows none"
  fi
done
/usr/bin/python3 "$(dirname "$0")/check_pe.py" "$work/folder/kwadratowa.exe" "$bits" "$version" ||
  fail "$name's kwadratowa.exe is not the program it should be"
# The 32-bit program refuses a processor without SSE2 in a line of its own
# (checked where it is built: tests/checks/sse2_check_compiled_in.sh).
if [ "$bits" = 32 ]; then
  grep -qaF "$sse2_refusal" "$work/folder/kwadratowa.exe" ||
    fail "$name's kwadratowa.exe does not hold '$sse2_refusal'"
fi

if [ -n "$wine" ]; then
  report 1 -3 2 1 1 0 1 2 | sed 's/$/\r/' >"$work/expected"
  "$wine" cmd.exe /c pause </dev/null >>"$work/expected"
  status=0
  (cd "$work/folder" && echo 1 -3 2 | "$wine" kwadratowa.exe >"$work/run" 2>&1) || status=$?
  [ "$status" -eq 0 ] || fail "$name's kwadratowa.exe exits with $status on 1 -3 2 under Wine"
  same_bytes "$name's kwadratowa.exe's output on 1 -3 2 under Wine" "$work/expected" "$work/run"
else
  echo "$name: kwadratowa.exe not run (no Wine for $bits-bit programs here)"
fi
finish
