#!/usr/bin/env bash
# Checks that the armhf package's program holds no instruction that the
# oldest Raspberry Pi (Pi 1, Zero and Zero W: an ARM1176, ARMv6 with VFPv2)
# lacks: none that ARMv7 brought, no Thumb-2, no VFPv3 and no NEON. The
# ELF attributes (check_deb.sh) say what the objects were built for; this
# reads the instructions themselves, where one from a library could hide.
#
# The package's program is stripped, and without the mapping symbols that
# tell code from the data between functions, a disassembly reads that data
# as instructions too. So the program as the release built it, before
# CPack stripped it, is disassembled, once its code is found to be the
# package's, byte for byte.
#
#   check_armv6.sh DEB UNSTRIPPED_PROGRAM
set -euo pipefail
deb=$1 unstripped=$2
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/../packages/checks.sh"
name=$(basename "$deb")
start_package_check "$deb"
[ -f "$unstripped" ] || {
  fail "$unstripped, the program before it was stripped, is missing"
  finish
}

dpkg-deb -x "$deb" "$work/root"
packaged=$work/root/usr/bin/kwadratowa
for section in .init .text __libc_freeres_fn .fini; do
  arm-linux-gnueabi-objcopy -O binary --only-section="$section" "$packaged" "$work/packaged$section"
  arm-linux-gnueabi-objcopy -O binary --only-section="$section" "$unstripped" "$work/unstripped$section"
  cmp -s "$work/packaged$section" "$work/unstripped$section" ||
    fail "$section of $name's program is not that of $unstripped"
done

# Each pattern matches a line of objdump's disassembly, an instruction's
# mnemonic and operands after its address and encoding.
condition='(eq|ne|cs|cc|hs|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le|al)?'
newer_instructions=(
  # ARMv7 (and ARMv6T2) in ARM code: wide moves, barriers, bit fields,
  # multiply-subtract, division.
  "ARMv7:(movw|movt|dmb|dsb|isb|ubfx|sbfx|bfi|bfc|rbit|mls|udiv|sdiv)$condition(\\.w)?[[:space:]]"
  # Thumb-2: if-then blocks, compare and branch, and 32-bit encodings.
  "Thumb-2:(it[te]{0,3}|cbn?z)[[:space:]]"
  "Thumb-2:[a-z]+(\\.w)[[:space:]]"
  # VFPv3: constants as immediates, and the sixteen upper double registers
  # (also NEON's).
  "VFPv3:vmov$condition\\.f(32|64)[[:space:]]+[sd][0-9]+, #"
  "VFPv3:[a-z0-9.]+[[:space:]].*\\<d(1[6-9]|2[0-9]|3[01])\\>"
  # NEON: integer element types, the quad registers, element loads.
  "NEON:v[a-z]+\\.(i8|i16|i32|i64|s8|s16|u8|u16|p8)[[:space:]]"
  "NEON:[a-z0-9.]+[[:space:]].*\\<q([0-9]|1[0-5])\\>"
  "NEON:v(ld|st)[1-4]\\."
)
# libgcc's unwinder can save and restore d16-d31, for a frame of code built
# for VFPv3-D32 that saved them; it calls these only for such a frame, and
# the program has none (no other instruction names those registers).
called_only_for_vfpv3='__gnu_Unwind_(Save|Restore)_VFP_D_16_to_31'
# Each instruction's line, the function it is in left out where that is one
# of the above.
arm-linux-gnueabi-objdump -d "$unstripped" |
  awk -v skipped="^<($called_only_for_vfpv3)>:\$" '
    /^[0-9a-f]+ </ { skip = ($2 ~ skipped); next }
    !skip' >"$work/disassembly"
instructions=$(grep -cE '^ +[0-9a-f]+:[[:space:]]+[0-9a-f]{4}' "$work/disassembly" || true)
[ "$instructions" -gt 10000 ] || fail "only $instructions instructions disassembled from $unstripped"
for entry in "${newer_instructions[@]}"; do
  kind=${entry%%:*} pattern="^ +[0-9a-f]+:[[:space:]]+[0-9a-f ]+[[:space:]]${entry#*:}"
  found=$(grep -cE "$pattern" "$work/disassembly" || true)
  [ "$found" -eq 0 ] || fail "$name's program holds $found instructions of $kind ('${entry#*:}'), such as:
$(grep -m 3 -E "$pattern" "$work/disassembly")"
done
echo "$name: $instructions instructions, none newer than ARMv6 with VFPv2"
finish
