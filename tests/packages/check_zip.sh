#!/usr/bin/env bash
# Checks the Windows .zip a build made: its four files, dated as the source
# tree with no owner recorded; the texts those the build wrote; its
# kwadratowa.exe, run under Wine, printing what the built one prints.
#
#   check_zip.sh ZIP BUILD_DIR WINE
set -euo pipefail
zip=$1 build_dir=$2 wine=$3
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/checks.sh"
name=$(basename "$zip")
epoch=$(source_epoch "$build_dir")
start_package_check "$zip"

[ "$(unzip -Z1 "$zip" | sort | xargs)" = "CZYTAJ.txt LICENSE.txt README.txt kwadratowa.exe" ] ||
  fail "$name holds $(unzip -Z1 "$zip" | xargs)"
# To the minute: a .zip keeps local times in steps of two seconds.
[ "$(TZ=UTC unzip -Z -T "$zip" | awk '/^-/ { print substr($7, 1, 13) }' | sort -u)" = \
  "$(date -u -d "@$epoch" '+%Y%m%d.%H%M')" ] || fail "$name: files not dated as the source tree"
# No owner IDs, no second date: no extra field at all.
! unzip -Z -v "$zip" | grep 'length of extra field:' | grep -qv ' 0 bytes$' ||
  fail "$name records extra fields (the builder's IDs?)"

unzip -q "$zip" -d "$work/zip"
for text in README.txt CZYTAJ.txt LICENSE.txt; do
  same_bytes "$name's $text" "$build_dir/$text" "$work/zip/$text"
done

# Both .exe under Wine (in the prefix of the wine_prefix fixture), answers
# from a pipe: the report in CR LF, then what PAUSE prints.
echo 1 -3 2 | "$wine" "$build_dir/src/kwadratowa.exe" >"$work/expected-run"
status=0
echo 1 -3 2 | "$wine" "$work/zip/kwadratowa.exe" >"$work/run" || status=$?
[ "$status" -eq 0 ] || fail "$name's kwadratowa.exe exits with $status on 1 -3 2"
same_bytes "$name's kwadratowa.exe's output on 1 -3 2" "$work/expected-run" "$work/run"
grep -q $'^x2: 2\r$' "$work/run" || fail "$name's kwadratowa.exe prints no report on 1 -3 2"
finish
