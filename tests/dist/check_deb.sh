#!/usr/bin/env bash
# Checks one Debian package of dist/ as a user of that computer gets it: its
# name, version and architecture, lintian's verdict, the processor its
# program is built for (armhf: the oldest Raspberry Pi's), and the program
# unpacked with dpkg-deb -x and run (under qemu-user for another processor,
# as the emulator given names it) on 1 -3 2 and on committed cases of the
# differential test, each report held against the one expected.
#
#   check_deb.sh DEB ARCH VERSION CASES [EMULATOR...]
set -euo pipefail
deb=$1 arch=$2 version=$3 cases=$4
shift 4
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/../packages/checks.sh"
# shellcheck source=scripts/common.sh
source "$(dirname "$0")/../../scripts/common.sh"
name=$(basename "$deb")
start_package_check "$deb"

for field in Package:kwadratowa Version:"$version" Architecture:"$arch"; do
  value=$(dpkg-deb --field "$deb" "${field%%:*}")
  [ "$value" = "${field#*:}" ] || fail "$name: ${field%%:*} is '$value', not '${field#*:}'"
done
lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 ||
  fail "lintian finds errors or warnings in $name: $(grep -v '^running with root' "$work/lintian")"

dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/bin/kwadratowa
# The processor, as the ELF header names it.
case $arch in
  amd64) machine='Advanced Micro Devices X86-64' ;;
  arm64) machine=AArch64 ;;
  armhf) machine=ARM ;;
  i386) machine='Intel 80386' ;;
esac
header=$(readelf -h "$program")
grep -q "Machine: *$machine\$" <<<"$header" || fail "$name's program is for $(grep Machine <<<"$header")"

# armhf: the oldest Raspberry Pi (Pi 1, Zero: ARMv6 with VFPv2) runs it. The
# attributes that the linker merged from every object say what the program
# was built for; check_armv6.sh reads its instructions.
if [ "$arch" = armhf ]; then
  attributes=$(readelf -A "$program")
  for wanted in 'Tag_CPU_arch: v6' 'Tag_FP_arch: VFPv2' 'Tag_ARM_ISA_use: Yes'; do
    grep -qx " *$wanted" <<<"$attributes" ||
      fail "$name's program lacks '$wanted': $(grep -E 'Tag_(CPU_arch|FP_arch|ARM_ISA_use):' <<<"$attributes" | xargs)"
  done
  for unwanted in 'Tag_THUMB_ISA_use: Thumb-2' 'Tag_Advanced_SIMD_arch'; do
    ! grep -q "$unwanted" <<<"$attributes" ||
      fail "$name's program has $(grep "$unwanted" <<<"$attributes" | xargs)"
  done
fi

# How each failure below names the run: natively, or under which emulator.
run_by=${*:+ under $*}
status=0
echo 1 -3 2 | "$@" "$program" >"$work/run" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "$name's kwadratowa$run_by exits with $status on 1 -3 2"
report 1 -3 2 1 1 0 1 2 >"$work/expected"
same_bytes "$name's kwadratowa's report$run_by on 1 -3 2" "$work/expected" "$work/run"

# The first cases of the differential test's file, each a run: the report
# of the eight numbers it gives, or the message of "no zeros".
count=0
while IFS='|' read -r answers numbers; do
  count=$((count + 1))
  echo "$answers" | "$@" "$program" >"$work/run" 2>&1 || true
  # shellcheck disable=SC2086 # the answers and the numbers are words
  if [ "$numbers" = " no zeros" ]; then
    no_zeros_report | cmp -s - "$work/run" ||
      fail "$name's kwadratowa$run_by on '${answers% }' does not print the no-zeros message" \
        "(the texts expected are those of $dialogue_file)"
  elif ! report $numbers | cmp -s - "$work/run"; then
    fail "$name's kwadratowa$run_by on '${answers% }' does not print '${numbers# }'" \
      "(the texts expected are those of $dialogue_file)"
  fi
done < <(grep -v '^#' "$cases" | head -100)
[ "$count" -eq 100 ] || fail "only $count differential cases read from $cases"

# i386: on a Pentium II, which lacks SSE2, one line says what the program
# needs, and it exits with status 1 (the same check as the i686 build's).
if [ "$arch" = i386 ]; then
  refusal=$(bash "$(dirname "$0")/../checks/run_on_processor.sh" "$program" pentium2 refused "$@" 2>&1) ||
    fail "$name's kwadratowa$run_by as a Pentium II: $refusal"
fi
echo "$name: 1 -3 2 and $count differential cases$run_by"
finish
