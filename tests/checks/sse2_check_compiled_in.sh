#!/usr/bin/env bash
# Checks, in a 32-bit x86 program as linked (Linux ELF or Windows PE, read
# by the toolchain's objdump), that the check for SSE2 is there and runs
# before the program needs SSE2: the function that refuses a processor
# without it asks CPUID for bit 26 of EDX, uses no SSE register itself, is
# in the table of constructors that the C runtime runs before main, and its
# message is in the program. Where no emulator runs the program as an old
# processor (Windows here), this is what can be checked.
#
#   sse2_check_compiled_in.sh OBJDUMP PROGRAM
set -euo pipefail
objdump=$1 program=$2
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/../packages/checks.sh"
name=$(basename "$program")

"$objdump" -d --no-show-raw-insn "$program" >"$work/disassembly"
# The function's first line, "<address> <name>:", and its body up to the
# blank line after it.
heading=$(grep -m 1 -E '^[0-9a-f]+ <_*ZN10kwadratowa.*refuse_a_processor_without_sse2.*>:$' \
  "$work/disassembly" || true)
[ -n "$heading" ] || {
  fail "$name has no function refuse_a_processor_without_sse2"
  finish
}
address=$((16#${heading%% *}))
awk -v heading="$heading" '$0 == heading { inside = 1; next } inside && !NF { exit } inside' \
  "$work/disassembly" >"$work/body"
grep -qE '[[:space:]]cpuid' "$work/body" || fail "$name's check runs no cpuid"
grep -qF "\$0x4000000,%edx" "$work/body" || fail "$name's check does not test bit 26 of EDX"
! grep -qE '%xmm|%ymm' "$work/body" || fail "$name's check itself uses SSE: $(grep -m 1 -E '%xmm|%ymm' "$work/body")"

# The constructors: ELF's .init_array; MinGW's list between __CTOR_LIST__
# and __DTOR_LIST__, which its start-up runs from main's first call (__main).
if "$objdump" -h "$program" | grep -q ' \.init_array '; then
  "$objdump" -s -j .init_array "$program" >"$work/constructors"
else
  # MinGW's linker puts the list into .text, so the disassembly names it.
  list_address() {
    sed -n "s/^\([0-9a-f]*\) <$1>:\$/\1/p" "$work/disassembly" | head -1
  }
  start=$(list_address __CTOR_LIST__) stop=$(list_address __DTOR_LIST__)
  # main itself is built for SSE2: up to its call of __main it must not use it.
  awk '/^[0-9a-f]+ <_main>:$/ { inside = 1; next } inside && !NF { exit } inside' \
    "$work/disassembly" >"$work/main"
  grep -q 'call.*<___main>' "$work/main" || fail "$name's main calls no __main"
  sed '/call.*<___main>/,$d' "$work/main" >"$work/main_start"
  ! grep -qE '%xmm|%ymm' "$work/main_start" ||
    fail "$name's main uses SSE before __main: $(grep -m 1 -E '%xmm|%ymm' "$work/main_start")"
  if [ -n "$start" ] && [ -n "$stop" ]; then
    "$objdump" -s --start-address=$((16#$start)) --stop-address=$((16#$stop)) "$program" \
      >"$work/constructors"
  else
    fail "$name has no __CTOR_LIST__ or __DTOR_LIST__"
    : >"$work/constructors"
  fi
fi
# The hex dump's lines: an address, then up to four little-endian words.
found=0
while read -r words; do
  for word in $words; do
    [ ${#word} -eq 8 ] || continue
    little_endian=${word:6:2}${word:4:2}${word:2:2}${word:0:2}
    [ $((16#$little_endian)) -ne "$address" ] || found=1
  done
done < <(sed -n 's/^ [0-9a-f]\+ \(\([0-9a-f]\{8\} \?\)\{1,4\}\).*/\1/p' "$work/constructors")
[ "$found" -eq 1 ] || fail "$name's check ($(printf '%x' "$address")) is not among its constructors:
$(cat "$work/constructors")"

grep -qaF "$sse2_refusal" "$program" || fail "$name does not hold the message '$sse2_refusal'"
echo "$name: the SSE2 check at $(printf '%x' "$address") is a constructor"
finish
