# shellcheck shell=bash
# What the table-driven checks of this folder share: sourced by them, never
# run. Each row of a table runs a command that must pass, or must fail
# printing the words its row gives; a wrong outcome is printed with the
# row's name and counted in $failed.

# shellcheck disable=SC2034 # read by the checks that source this file
failed=0

# outcome NAME EXPECTED LOG COMMAND...: runs COMMAND, its output in LOG.
# EXPECTED empty: it must pass; else it must fail, printing EXPECTED.
outcome() {
  local name=$1 expected=$2 log=$3
  shift 3
  if "$@" >"$log" 2>&1; then
    if [ -n "$expected" ]; then
      echo "FAIL ($name): accepted; expected a refusal saying: $expected" >&2
      failed=1
    fi
  elif [ -z "$expected" ]; then
    echo "FAIL ($name): refused: $(cat "$log")" >&2
    failed=1
  elif ! grep -q -F -- "$expected" "$log"; then
    echo "FAIL ($name): refused without saying \"$expected\": $(cat "$log")" >&2
    failed=1
  fi
}
