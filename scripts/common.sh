# shellcheck shell=bash
# Facts the scripts share, each read from where it is kept: sourced by them,
# never run. Paths are relative to the top of the source tree.

# A value from the cache of a configured build: cache_value BUILD NAME.
cache_value() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

# The version given to project(), as a configured build keeps it.
project_version() {
  cache_value "$1" CMAKE_PROJECT_VERSION
}

# What the program prints up to its report, whatever the answers.
readonly banner_and_prompts='Funkcja kwadratowa:
y = a * x ^ 2 + b * x + c

Wartosci wspolczynnikow w formacie (-)x.x

Podaj wspolczynnik a: Podaj wspolczynnik b: Podaj wspolczynnik c: '

# The whole output for the given printed values of a b c delta sqrt(delta)
# x0 x1 x2; `report 1 -3 2 1 1 0 1 2` is the example of the manual page.
report() {
  printf '%s\n' "$banner_and_prompts" 'Wartosci wspolczynnikow:' "a: $1" "b: $2" "c: $3" '' \
    "Delta: $4" "Pierwiastek z delty: $5" '' 'Miejsca zerowe:' "x0: $6" "x1: $7" "x2: $8"
}
