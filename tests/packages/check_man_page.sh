#!/usr/bin/env bash
# Checks a manual page as a user meets it: lint by groff and mandoc; its
# sections in the order of man-pages(7); its title line dated with the
# source tree's date and its footer naming the version; the program's texts
# it quotes on one rendered line at every width; every example in it run on
# the built program, printing what the page shows.
#
#   check_man_page.sh PAGE BUILD_DIR VERSION [EMULATOR...] PROGRAM
#
# PAGE is uncompressed, as the build in BUILD_DIR wrote it.
set -euo pipefail
page=$1 build_dir=$2 version=$3
shift 3
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/checks.sh"
bin=$(program_folder "$@")
date=$(date -u -d "@$(source_epoch "$build_dir")" +%Y-%m-%d)

echo "-- $page"
groff -k -man -ww -Tutf8 -z "$page" 2>"$work/groff" || fail "groff cannot render $page"
[ ! -s "$work/groff" ] || fail "groff warns about $page: $(cat "$work/groff")"
mandoc -T lint "$page" >"$work/mandoc" 2>&1 || fail "mandoc -T lint fails on $page"
[ ! -s "$work/mandoc" ] || fail "mandoc -T lint on $page: $(cat "$work/mandoc")"

# ---- Sections ----------------------------------------------------------------

# The headings of man-pages(7) in their order, English and Polish (as the
# Polish pages of Debian name them). Those marked * every page of this
# program has.
order=(
  '*NAME|NAZWA' '*SYNOPSIS|SKŁADNIA' '*DESCRIPTION|OPIS' 'OPTIONS|OPCJE'
  '*EXIT STATUS|KOD ZAKOŃCZENIA' 'ENVIRONMENT|ŚRODOWISKO' 'FILES|PLIKI'
  'NOTES|UWAGI' 'CAVEATS|OSTRZEŻENIA' 'BUGS|BŁĘDY' '*EXAMPLES|PRZYKŁADY'
  '*SEE ALSO|ZOBACZ TAKŻE'
)
mapfile -t headings < <(sed -n 's/^\.SH *//p' "$page" | tr -d '"')
last=-1
for heading in "${headings[@]}"; do
  rank=-1
  for i in "${!order[@]}"; do
    names=${order[$i]#\*}
    if [ "$heading" = "${names%|*}" ] || [ "$heading" = "${names#*|}" ]; then
      rank=$i
    fi
  done
  if [ "$rank" -lt 0 ]; then
    fail "$page: section \"$heading\" is none of man-pages(7) (a subsection, .SS, of one?)"
  elif [ "$rank" -le "$last" ]; then
    fail "$page: section \"$heading\" stands after one that man-pages(7) puts after it"
  fi
  [ "$rank" -lt 0 ] || last=$rank
done
for names in "${order[@]}"; do
  [ "${names:0:1}" = '*' ] || continue
  names=${names#\*}
  printf '%s\n' "${headings[@]}" | grep -q -x -F -e "${names%|*}" -e "${names#*|}" ||
    fail "$page has no section ${names%|*} (${names#*|})"
done
grep -q -E '^\.SH "?(CAVEATS|OSTRZEŻENIA|BUGS|BŁĘDY)' "$page" ||
  fail "$page has neither CAVEATS nor BUGS for the surprises"

# ---- Title line and footer ---------------------------------------------------

title=$(grep '^\.TH ' "$page")
[[ "$title" == ".TH KWADRATOWA 1 $date \"kwadratowa $version\" "* ]] ||
  fail "$page: the title line is '$title', not dated $date for kwadratowa $version"

# ---- The program's texts, rendered -------------------------------------------

# Each must stand on one rendered line with single blanks, at every width:
# the texts that the page quotes, as check_quoted_texts.py finds them (its
# test quoted_texts:man/... holds them against the program).
mapfile -t quoted_texts < <(python3 "$(dirname "$0")/check_quoted_texts.py" --list man "$page")
[ "${#quoted_texts[@]}" -ge 5 ] || fail "$page: only ${#quoted_texts[@]} quotes of the program found"
for width in 40 60 80 100 132; do
  MANWIDTH=$width LANG=C.UTF-8 LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null >"$work/rendered"
  # The footer: the program and its version on the left, the date in the
  # middle (at 40 columns the footer's parts run into each other).
  footer=$(tail -n 1 "$work/rendered")
  [ "$width" -lt 80 ] || [[ "$footer" =~ ^"kwadratowa $version "\ +"$date"\ + ]] ||
    fail "$page at $width columns: the footer is '$footer', not kwadratowa $version and $date"
  for text in "${quoted_texts[@]}"; do
    grep -q -F -- "$text" "$work/rendered" ||
      fail "$page at $width columns does not show '$text' as the program prints it"
  done
done

# ---- With no locale ------------------------------------------------------------

# man-db reads a page in a language's folder in that language's legacy
# encoding (Polish: ISO-8859-2), unless its first line declares another
# (manconv(1)): told only the legacy one, manconv must leave the page as
# it is. (Debian's man tries UTF-8 as well where nothing is declared: only
# manconv told the legacy encoding alone shows the declaration at work.)
if LC_ALL=C grep -q $'[\x80-\xff]' "$page"; then
  manconv=$(command -v manconv || echo /usr/libexec/man-db/manconv)
  "$manconv" -f ISO-8859-2 -t UTF-8 <"$page" >"$work/recoded"
  cmp -s "$work/recoded" "$page" ||
    fail "$page declares no UTF-8 in its first line as manconv reads it: $(head -1 "$page")"
fi

# A minimal install sets no LANG: man then formats for ASCII (groff's ascii
# device). Each Polish letter must show as the letter without its mark, so
# that the page reads as in UTF-8, word for word (the quotes „ and ” take
# two columns and one, so lines may fill otherwise), and groff must find a
# glyph for every character. The transliteration is written here again,
# not taken from the page.
no_locale=(env -i PATH="$PATH" MANWIDTH=80)
transliterated() {
  # In UTF-8, or sed's y would count bytes.
  "${english[@]}" sed 'y/ąćęłńóśźżĄĆĘŁŃÓŚŹŻ”/acelnoszzACELNOSZZ"/; s/„/,,/g'
}
words() {
  col -bx | tr ' ' '\n' | grep -v '^$'
}
"${no_locale[@]}" man -l "$page" >"$work/no-locale" 2>"$work/no-locale-errors" ||
  fail "with no locale, man -l $page fails: $(cat "$work/no-locale-errors")"
[ ! -s "$work/no-locale-errors" ] ||
  fail "with no locale, man -l $page warns: $(head -3 "$work/no-locale-errors")"
"${english[@]}" MANWIDTH=80 man -l "$page" 2>/dev/null | transliterated | words >"$work/utf-8-words"
if ! words <"$work/no-locale" | cmp -s "$work/utf-8-words" -; then
  fail "with no locale, $page does not read as in UTF-8 with its letters transliterated:"
  words <"$work/no-locale" | diff "$work/utf-8-words" - | head -6 >&2 || true
fi
! LC_ALL=C grep -q '[^ -~]' "$work/no-locale" ||
  fail "with no locale, $page shows bytes other than ASCII: $(LC_ALL=C grep -m 1 '[^ -~]' "$work/no-locale")"
grep -q '^NAZWA$\|^NAME$' "$work/no-locale" || fail "with no locale, $page shows no NAME or NAZWA"

# man-db keeps what it formatted as a cat page, and shows that copy again
# in any locale: the copy made with no locale must be that transliteration,
# never a page with letters missing. The page in a hierarchy of its own,
# with a cache that a configuration file of its own names, as
# /etc/manpath.config names /var/cache/man for /usr/share/man.
language_folder=$(basename "$(dirname "$page")")
[ "$language_folder" = man ] && language_folder= || language_folder=$language_folder/
mkdir -p "$work/man/${language_folder}man1" "$work/cache/${language_folder}cat1"
cp "$page" "$work/man/${language_folder}man1/kwadratowa.1"
printf '%s\n' "MANDATORY_MANPATH $work/man" "MANDB_MAP $work/man $work/cache" >"$work/man.conf"
# As root, man writes cat pages as the user that owns the cache (man).
[ "$(id -u)" -ne 0 ] || ! id man >/dev/null 2>&1 || chown -R man "$work/cache"
chmod -R a+rX "$work"
language=${language_folder%/}
"${no_locale[@]}" MANPATH="$work/man" man -C "$work/man.conf" -L "${language:-en}" kwadratowa \
  >"$work/no-locale-found" 2>/dev/null || fail "with no locale, man -C finds no kwadratowa in $work/man"
cmp -s "$work/no-locale" "$work/no-locale-found" ||
  fail "with no locale, man kwadratowa from its hierarchy is not man -l $page"
cat_page=$work/cache/${language_folder}cat1/kwadratowa.1.gz
if [ -f "$cat_page" ]; then
  # Blank lines aside, which the cat page has more of at its page breaks.
  zcat "$cat_page" | col -bx | cat -s >"$work/cached"
  col -bx <"$work/no-locale" | cat -s | cmp -s - "$work/cached" ||
    fail "with no locale, man-db caches another copy of $page than it shows: $(head -1 "$work/cached")"
  # And that copy is what man shows next in UTF-8 too.
  "${english[@]}" MANWIDTH=80 MANPATH="$work/man" man -C "$work/man.conf" -L "${language:-en}" \
    kwadratowa 2>/dev/null | transliterated | words >"$work/later-words"
  cmp -s "$work/utf-8-words" "$work/later-words" ||
    fail "after a run with no locale, man in UTF-8 shows $page with words missing letters:
$(diff "$work/utf-8-words" "$work/later-words" | head -4)"
elif [ "$(id -u)" -eq 0 ]; then
  fail "with no locale, man-db cached no copy of $page in $work/cache: nothing checked"
else
  echo "man-db's cache not checked: it writes cat pages only as root here"
fi

# ---- Examples ----------------------------------------------------------------

check_examples "$page" man "$page" "$bin"
finish
