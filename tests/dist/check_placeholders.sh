#!/usr/bin/env bash
# Unpacks every file of dist/ (the source tarball, the .zip files, the
# packages' files) and searches it all for the placeholder of an account
# that the READMEs once gave in the page's address, as a word; the files
# built from the sources (all but the tarball) also for a marker of the
# texts' variants left in, and, where the release was given the page's
# address (ADDRESS_FILE, written by scripts/dist.sh), for that address in
# the texts a user reads: the Windows folders' and the installed READMEs.
#
#   check_placeholders.sh DIST ADDRESS_FILE
set -euo pipefail
dist=$1 address_file=$2
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/../packages/checks.sh"
address=$(cat "$address_file")

mkdir -p "$work/source" "$work/built"
for file in "$dist"/*; do
  name=$(basename "$file")
  case $name in
    *.tar.gz) tar -xzf "$file" -C "$work/source" ;;
    *.zip) unzip -q "$file" -d "$work/built/$name" ;;
    *.deb) dpkg-deb -x "$file" "$work/built/$name" ;;
    *) cp "$file" "$work/built/" ;;
  esac
done
find "$work/built" -name '*.gz' -exec gzip -d {} +

# In two pieces, so that this script in the tarball is not a hit itself.
placeholder=OWN
placeholder+=ER
if grep -r -n -w -- "$placeholder" "$work/source" "$work/built" >"$work/hits"; then
  fail "dist/ holds the placeholder $placeholder:
$(sed "s|$work/||" "$work/hits" | head -20)"
fi
if grep -r -n -a -E -e '@IF_(NO_)?(PAGE|ADDRESS)@' -e '<!-- (end of )?page address -->' \
  "$work/built" >"$work/markers"; then
  fail "the files built for dist/ keep a marker of a text's variants:
$(sed "s|$work/||" "$work/markers" | head -20)"
fi
if [ -n "$address" ]; then
  for text in "$work"/built/*.zip/README.txt "$work"/built/*.zip/CZYTAJ.txt \
    "$work"/built/*.deb/usr/share/doc/kwadratowa/README.md \
    "$work"/built/*.deb/usr/share/doc/kwadratowa/README.pl.md; do
    grep -q -F "$address" "$text" || fail "${text#"$work"/built/} does not give the page's address $address"
  done
fi
echo "dist/ searched: $(find "$work/source" "$work/built" -type f | wc -l) files"
finish
