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

# ---- Examples ----------------------------------------------------------------

check_examples "$page" man "$page" "$bin"
finish
