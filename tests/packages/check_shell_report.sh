#!/usr/bin/env bash
# The scripts' copy of the program's report (`report` in scripts/common.sh)
# held against the built program, whose output the program tests hold
# against tests/program_cases.hpp: when the two copies part, this fails.
#
#   check_shell_report.sh SOURCE_DIR [EMULATOR...] PROGRAM
set -euo pipefail
source_dir=$1
shift
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/checks.sh"
# shellcheck source=scripts/common.sh
source "$source_dir/scripts/common.sh"

# The answers, and the values the scripts print the report with.
while IFS='|' read -r answers values; do
  # shellcheck disable=SC2086 # the values are words
  report $values >"$work/expected"
  echo "$answers" | "$@" >"$work/actual"
  same_bytes "report $values against the program on $answers" "$work/expected" "$work/actual"
done <<'CASES'
1 -3 2|1 -3 2 1 1 0 1 2
0.0000 2 3|0 2 3 4 2 0 -inf -nan
1e999|0 0 0 0 0 -nan 0 0
CASES
finish
