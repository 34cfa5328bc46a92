#!/usr/bin/env bash
# Streams answers of 128 MiB and 1 GiB through a pipe into the built program
# and prints, for each, the time it took and its peak memory. The reader keeps
# a bounded prefix of every number, so the time must grow with the length and
# the memory must not: each run checks the printed report, and fails above
# 8 MiB peak resident memory. Time is printed only, never judged. The output
# is compared as it comes: a wrong byte ends the run at once, before the rest
# of a gigabyte is read. It needs GNU time and skips (exit status 77) where
# there is none.
#
# Usage: scripts/huge-answer.sh [path to the built program]
#
# The answers are called by name ("answer_$2", in the run's own group),
# which shellcheck does not follow.
# shellcheck disable=SC2317
set -euo pipefail
cd "$(dirname "$0")/.."
script=scripts/huge-answer.sh
# shellcheck source=scripts/common.sh
source scripts/common.sh

memory_limit_kib=8192

# `count` copies of the character `digit`, streamed.
repeat_digit() {
  head -c "$1" /dev/zero | tr '\0' "$2"
}

# Reads the program's output from descriptor 3 as it comes and compares it
# with `expected`, byte by byte: returns at the first wrong byte, without
# waiting for the rest (cmp would read whole blocks first). Prints what went
# wrong, nothing when the output is the expected one.
first_difference() {
  local expected=$1 at=0 byte
  while IFS= read -r -N 1 -u 3 byte; do
    if [ "$at" -ge "${#expected}" ]; then
      echo "more than the $at bytes expected"
      return
    fi
    if [ "$byte" != "${expected:at:1}" ]; then
      local from=$((at > 40 ? at - 40 : 0))
      printf 'byte %d is %q where %q was expected, after %q\n' $((at + 1)) "$byte" \
        "${expected:at:1}" "${expected:from:at-from}"
      return
    fi
    at=$((at + 1))
  done
  [ "$at" -eq "${#expected}" ] || echo "the output ends after $at of ${#expected} bytes"
}

# One run: the answer's bytes come from the named function, the output is
# compared with the expected one as the program writes it, the figures are
# printed. The run has a process group of its own, so that at the first
# wrong byte one signal ends it whole: the answer's writers, time and the
# program.
measure() {
  local name=$1 size=$2 expected=$3 work difference
  work=$(mktemp -d)
  mkfifo "$work/output"
  set -m  # the run in a process group of its own, named by its first process
  bash "$script" --run "$name" "$size" "$program" "$work/figures" >"$work/output" &
  local run=$!
  set +m
  exec 3<"$work/output"
  difference=$(first_difference "$expected"$'\n')
  exec 3<&-
  if [ -n "$difference" ]; then
    kill -TERM -- "-$run" 2>/dev/null || true
    wait "$run" || true
    echo "  WRONG OUTPUT for $name ($size digits): $difference"
    echo "  (the texts expected are those of $dialogue_file)"
    rm -rf "$work"
    return 1
  fi
  wait "$run" || true
  local elapsed user system peak_kib
  read -r elapsed user system peak_kib <"$work/figures"
  rm -rf "$work"
  local cpu_ns_per_byte
  cpu_ns_per_byte=$(awk -v u="$user" -v s="$system" -v n="$size" 'BEGIN { printf "%.2f", (u + s) * 1e9 / n }')
  printf '%-28s %5d MiB  elapsed %6.2f s  cpu %6.2f s  %5s ns/byte  peak %6d KiB\n' \
    "$name" $((size / 1048576)) "$elapsed" "$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')" \
    "$cpu_ns_per_byte" "$peak_kib"
  if [ "$peak_kib" -gt "$memory_limit_kib" ]; then
    echo "  TOO MUCH MEMORY for $name: $peak_kib KiB, limit $memory_limit_kib KiB"
    return 1
  fi
}

# "0." and then only zeros: a = 0, and the next two answers are read after it.
answer_zeros_after_point() {
  printf '0.'
  repeat_digit "$1" 0
  printf '\n2\n3\n'
}

# A 1, zeros, and an exponent that brings it back to exactly 1.
answer_digits_then_exponent() {
  printf '1'
  repeat_digit "$1" 0
  printf 'e-%d\n-3\n2\n' "$1"
}

# A 1 and then more digits than any double has: out of range, so a fails and
# b and c are never read.
answer_digits_out_of_range() {
  printf '1'
  repeat_digit "$1" 7
  printf '\n2\n3\n'
}

# The run itself, in its own group: --run NAME SIZE PROGRAM FIGURES.
if [ "${1:-}" = --run ]; then
  "answer_$2" "$3" | /usr/bin/time -f '%e %U %S %M' -o "$5" "$4"
  exit
fi

program=${1:-build/release/src/kwadratowa}
[ -x "$program" ] || { echo "no program at $program: build it first" >&2; exit 1; }
# The figures come from GNU time's -f, which the time of macOS and the BSDs
# lacks; there the check is skipped (77, CTest's skip), saying so.
if ! /usr/bin/time -f %M -o /dev/null true 2>/dev/null; then
  echo "Skipped: /usr/bin/time here is not GNU time (no -f), which gives the peak memory held to the limit"
  exit 77
fi
echo "Huge answers through a pipe into $program (memory limit $memory_limit_kib KiB):"
status=0
for size in 134217728 1073741824; do
  measure zeros_after_point "$size" "$(report 0 2 3 4 2 0 -inf -nan)" || status=1
  measure digits_then_exponent "$size" "$(report 1 -3 2 1 1 0 1 2)" || status=1
  measure digits_out_of_range "$size" "$(report 0 0 0 0 0 -nan 0 0)" || status=1
done
exit "$status"
