#!/usr/bin/env bash
# Runs the 32-bit x86 program under qemu-i386 as one processor model and
# holds what it does against what a user of that processor must see: the
# whole dialogue on 1 -3 2 where the processor has SSE2; where it has not,
# one line on standard error that says so, nothing on standard output, and
# exit status 1 (not the SIGILL of the first SSE2 instruction).
#
#   run_on_processor.sh PROGRAM MODEL answers|refused QEMU [QEMU OPTIONS...]
set -euo pipefail
program=$1 model=$2 expected=$3
shift 3
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/../packages/checks.sh"
# shellcheck source=scripts/common.sh
source "$(dirname "$0")/../../scripts/common.sh"

status=0
echo 1 -3 2 | "$@" -cpu "$model" "$program" >"$work/out" 2>"$work/err" || status=$?

case $expected in
  answers)
    [ "$status" -eq 0 ] || fail "-cpu $model: exit status $status on 1 -3 2, not 0"
    report 1 -3 2 1 1 0 1 2 >"$work/expected"
    same_bytes "-cpu $model: the report on 1 -3 2" "$work/expected" "$work/out"
    [ ! -s "$work/err" ] || fail "-cpu $model: standard error holds $(head -c 300 "$work/err")"
    ;;
  refused)
    [ "$status" -eq 1 ] || fail "-cpu $model: exit status $status, not 1"
    [ ! -s "$work/out" ] || fail "-cpu $model: standard output holds $(head -c 300 "$work/out")"
    echo "$sse2_refusal" >"$work/expected"
    same_bytes "-cpu $model: standard error" "$work/expected" "$work/err"
    ;;
  *)
    fail "no such outcome: $expected"
    ;;
esac
echo "-cpu $model: $expected, exit status $status"
finish
