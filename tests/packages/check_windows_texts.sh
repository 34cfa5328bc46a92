#!/usr/bin/env bash
# Checks the texts that a Windows build writes for its folder (README.txt,
# CZYTAJ.txt, LICENSE.txt), as Notepad shows them: every line ends in CR LF,
# the Polish one is UTF-8 with a byte-order mark, the English one plain
# ASCII, both name the version, and none holds a build or test command.
#
#   check_windows_texts.sh BUILD_DIR VERSION
set -euo pipefail
folder=$1 version=$2
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/checks.sh"

for text in README.txt CZYTAJ.txt LICENSE.txt; do
  file=$folder/$text
  [ -s "$file" ] || {
    fail "the build wrote no $file"
    continue
  }
  # Every line ends in CR LF, the last one too, and no CR stands elsewhere.
  if grep -q -v $'\r$' "$file" || [ "$(tail -c 2 "$file" | od -An -tx1 | xargs)" != "0d 0a" ] ||
    [ "$(tr -c -d '\r' <"$file" | wc -c)" -ne "$(wc -l <"$file")" ]; then
    fail "$file has lines that do not end in CR LF"
  fi
  ! grep -q '@[A-Z_]*@' "$file" || fail "$file keeps a placeholder: $(grep -o '@[A-Z_]*@' "$file" | head -1)"
done
[ "$(head -c 3 "$folder/CZYTAJ.txt" | od -An -tx1 | xargs)" = "ef bb bf" ] ||
  fail "CZYTAJ.txt does not start with the UTF-8 byte-order mark"
iconv -f UTF-8 -t UTF-8 "$folder/CZYTAJ.txt" >/dev/null 2>&1 || fail "CZYTAJ.txt is not UTF-8"
! LC_ALL=C grep -q '[^[:print:][:space:]]' "$folder/README.txt" || fail "README.txt is not plain ASCII"
for text in README.txt CZYTAJ.txt; do
  grep -q "kwadratowa $version" "$folder/$text" || fail "$text does not name kwadratowa $version"
done
check_user_only "the Windows texts" "$folder/README.txt" "$folder/CZYTAJ.txt" "$folder/LICENSE.txt"
finish
