#!/usr/bin/env bash
# Checks the release notes, the first text a user meets on the forge's
# release page, against the release they describe: in Polish and in
# English, each naming every file of dist/ and no file it lacks, the
# checksum with certutil before Get-FileHash (which Windows 7 and 8 lack),
# SmartScreen and the web page, and what the tarball needs to build and to
# test, with the CMake version that CMakeLists.txt asks for; the page's
# address where the release was given one (ADDRESS_FILE, which
# scripts/dist.sh wrote), else where to find the page; no jargon of the
# changelog, no placeholder left.
#
#   check_notes.sh NOTES DIST SOURCE_DIR ADDRESS_FILE
set -euo pipefail
notes=$1 dist=$2 source_dir=$3 address_file=$4
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/../packages/checks.sh"

[ -s "$notes" ] || {
  fail "the release notes $notes were not made"
  finish
}
[ ! -e "$dist/$(basename "$notes")" ] || fail "the release notes are in dist/, among the downloads"
! grep -q '@[A-Z_]*@' "$notes" || fail "the notes keep a placeholder: $(grep -o '@[A-Z_]*@' "$notes" | head -1)"
address=$(cat "$address_file")
if [ -z "$(head -1 "$notes")" ] || [ -z "$(tail -1 "$notes")" ]; then
  fail "the release notes start or end with a blank line"
fi
! grep -n -i -E 'significand|x87|long double|mantys' "$notes" ||
  fail "the notes speak the changelog's jargon (the lines above)"

# The two languages, split at the notes' one rule (a line "---").
[ "$(grep -c '^---$' "$notes")" -eq 1 ] || fail "the notes hold not one rule between the languages"
awk '/^---$/ { exit } { print }' "$notes" >"$work/pl"
awk 'found { print } /^---$/ { found = 1 }' "$notes" >"$work/en"
grep -q 'ą\|ę\|ł\|ś\|ż' "$work/pl" || fail "the notes' first part is not Polish"

# The CMake version that the tarball's CMakeLists.txt asks for.
cmake_minimum=$(sed -n 's/^cmake_minimum_required(VERSION \([0-9]*\.[0-9]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$cmake_minimum" ] || fail "no cmake_minimum_required in $source_dir/CMakeLists.txt"

# What each language must say, as extended regular expressions.
must_say() {
  case $1 in
    pl) printf '%s\n' 'SmartScreen' 'Więcej informacji' 'Uruchom mimo to' 'strony WWW|Strona WWW' \
      'SSE2' 'Wine' "CMake $cmake_minimum lub" 'fast_float' 'GoogleTest' 'MPFR' 'GMP' 'clang' ;;
    en) printf '%s\n' 'SmartScreen' 'More info' 'Run anyway' 'web page' \
      'SSE2' 'Wine' "CMake $cmake_minimum or later" 'fast_float' 'GoogleTest' 'MPFR' 'GMP' 'clang' ;;
  esac
}
for language in pl en; do
  part=$work/$language
  while IFS= read -r words; do
    grep -q -E -- "$words" "$part" || fail "the notes ($language) do not say: $words"
  done < <(must_say "$language")

  # Every file a user downloads, and no other.
  while read -r _ file; do
    [ "$file" = SHA256SUMS ] && continue
    grep -q -F -- "\`$file\`" "$part" || fail "the notes ($language) do not name $file"
  done <"$dist/SHA256SUMS"
  grep -q -F 'SHA256SUMS' "$part" || fail "the notes ($language) do not name SHA256SUMS"
  grep -o -E 'kwadratowa[-_][0-9][A-Za-z0-9._-]*\.(zip|deb|html|tar\.gz)' "$part" | sort -u |
    while read -r file; do
      [ -f "$dist/$file" ] || echo "$file"
    done >"$work/missing-$language"
  [ ! -s "$work/missing-$language" ] ||
    fail "the notes ($language) name files dist/ lacks: $(xargs <"$work/missing-$language")"

  # Where the web page is: its address as a link, or the file to take.
  if [ -n "$address" ]; then
    grep -q -F -- "<$address>" "$part" || fail "the notes ($language) do not give the page's address <$address>"
  else
    ! grep -q -E 'https?://' "$part" || fail "the notes ($language) give an address, though the release knows none"
    case $language in
      pl) where='nie podaje: pobierz plik' ;;
      en) where='gives no address of the page on the web: download' ;;
    esac
    grep -q -F -- "$where" "$part" || fail "the notes ($language) do not say where the page is: $where"
  fi

  # certutil, which every Windows from 7 on has, comes first.
  certutil=$(grep -n -m 1 'certutil -hashfile' "$part" | cut -d: -f1 || true)
  get_file_hash=$(grep -n -m 1 'Get-FileHash' "$part" | cut -d: -f1 || true)
  if [ -z "$certutil" ] || { [ -n "$get_file_hash" ] && [ "$get_file_hash" -lt "$certutil" ]; }; then
    fail "the notes ($language) do not give certutil before Get-FileHash"
  fi
done
echo "the notes of $(basename "$notes") checked against $(wc -l <"$dist/SHA256SUMS") files"
finish
