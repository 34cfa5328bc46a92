#!/usr/bin/env bash
# Measures one whole run of the program, fed "1 -3 2", beside two references
# built with the same compiler and flags: the empty program (a static C
# program that does nothing, bench/empty.c) and the peer (the usual iostream
# version, bench/peer.cpp). Prints a Markdown table and writes bench/results/latest.json
# and bench/results/latest.md, which name the commit measured: commit the
# change first, then run this, then commit the table. Exits with 1 when the
# program's instructions are above their guard (bench/report.py).
#
# Every measured run gets the same small environment, whatever the caller's:
# the static C library's start-up walks the environment, so a large one adds
# tens of thousands of instructions to every run and would make the counts
# differ between shells.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/common.sh
source scripts/common.sh

readonly results=bench/results
readonly bin=build/bench
readonly input=$results/input.txt
readonly rounds=${BENCH_ROUNDS:-1000}
readonly warmup=${BENCH_WARMUP:-20}
readonly run_env=(env -i PATH=/usr/bin:/bin)
readonly names=(kwadratowa empty peer)

# ---- Tools -------------------------------------------------------------------

# Installs what the build and the measurements need, or says how to when
# not root.
ensure_tools() {
  bash scripts/install-deps.sh
  local missing=()
  command -v valgrind >/dev/null || missing+=(valgrind)
  [ -x /usr/bin/time ] || missing+=(time)
  command -v python3 >/dev/null || missing+=(python3)
  [ ${#missing[@]} -eq 0 ] && return
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing: ${missing[*]}. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# ---- Builds ------------------------------------------------------------------

# The program through its preset; the references with the compiler and the
# Release flags that the preset used, plus the options that decide the
# program's output (its library's usage requirements, kept in the cache).
build_all() {
  cmake --preset release >/dev/null
  cmake --build --preset release --target kwadratowa >/dev/null
  local compiler flags
  compiler=$(cache_value build/release CMAKE_CXX_COMPILER)
  read -r -a flags <<<"$(cache_value build/release CMAKE_CXX_FLAGS) \
$(cache_value build/release CMAKE_CXX_FLAGS_RELEASE) \
$(cache_value build/release KWADRATOWA_OUTPUT_OPTIONS | tr ';' ' ')"
  mkdir -p "$bin" "$results"
  # All three run from one folder: even a static start-up resolves the
  # program's own path, so its length shows in the instruction counts.
  cp build/release/src/kwadratowa "$bin/kwadratowa"
  # The C driver of the same compiler: -x c compiles the file as C.
  "$compiler" "${flags[@]}" -static -x c bench/empty.c -x none -o "$bin/empty"
  "$compiler" "${flags[@]}" -std=c++17 bench/peer.cpp -o "$bin/peer"
  "$compiler" "${flags[@]}" -static -x c bench/rounds.c -x none -o "$bin/rounds"
  echo "Built with $compiler ${flags[*]}"
}

# The peer must hold the same dialogue, or the comparison means nothing:
# the release build's test of it (tests/checks/same_dialogue.cmake).
check_same_output() {
  cmake --build --preset release --target bench_peer >/dev/null
  ctest --preset release -R '^peer_holds_the_same_dialogue$'
}

# ---- Measurements ------------------------------------------------------------

# Instructions executed by one whole run (callgrind's total Ir), loader included.
instructions_of() {
  "${run_env[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" \
    <"$input" 2>&1 >/dev/null | sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

# Peak resident set in KiB: the median of nine runs.
peak_rss_of() {
  for _ in 1 2 3 4 5 6 7 8 9; do
    "${run_env[@]}" /usr/bin/time -f %M -o "$results/rss.txt" "$1" <"$input" >/dev/null
    cat "$results/rss.txt"
  done | sort -n | sed -n 5p
  rm -f "$results/rss.txt"
}

measure_static_figures() {
  printf 'name\tinstructions\tpeak_rss_kib\tsize_bytes\n' >"$results/figures.tsv"
  local name
  for name in "${names[@]}"; do
    printf '%s\t%s\t%s\t%s\n' "$name" "$(instructions_of "$bin/$name")" \
      "$(peak_rss_of "$bin/$name")" "$(stat -c %s "$bin/$name")" >>"$results/figures.tsv"
  done
}

# Wall time in rounds: the program, the empty program and the peer one after
# the other, one run at a time (bench/rounds.c), so that each round's ratios
# compare runs made under the same load. The warm-up rounds are dropped.
measure_wall_time() {
  local programs=() name
  for name in "${names[@]}"; do programs+=("$PWD/$bin/$name"); done
  "${run_env[@]}" "$bin/rounds" "$warmup" "$input" "${programs[@]}" >/dev/null
  "${run_env[@]}" "$bin/rounds" "$rounds" "$input" "${programs[@]}" >"$results/rounds.tsv"
}

# ---- Run ---------------------------------------------------------------------

ensure_tools
mkdir -p "$results"
printf '1 -3 2\n' >"$input"
build_all
check_same_output
measure_static_figures
measure_wall_time
python3 bench/report.py "$results" "${names[@]}"
