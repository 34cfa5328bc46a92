#!/usr/bin/env bash
# What actionlint leaves to the project, in the forge's workflows: every
# action pinned to a full commit SHA with its version in a comment, the
# action, commit and version one of those tools/action-pins.txt lists, and
# read-only permissions unless a job asks for more. Then shellcheck on every
# script of the project that the workflows run: each `bash FILE` of a `run:`
# line, and each script those run in turn by `bash FILE`, with what each one
# sources. Fails when a workflow runs a script that is not in the project,
# or none at all.
#
#   check-workflows.sh SOURCE_DIR WORKFLOW...
set -euo pipefail
source_dir=$1
shift

declare -A pinned=()
while read -r action commit version; do
  case $action in '' | '#'*) continue ;; esac
  pinned["$action@$commit # $version"]=1
done <"$source_dir/tools/action-pins.txt"

failed=0
for workflow in "$@"; do
  while IFS= read -r line; do
    echo "FAIL: $workflow: an action not pinned to a commit SHA with its version: $line" >&2
    failed=1
  done < <(grep -n 'uses:' "$workflow" | grep -v -E 'uses: [^ @]+@[0-9a-f]{40} # v[0-9][0-9.]*$' || true)
  while IFS= read -r use; do
    [ -n "${pinned[$use]:-}" ] || {
      echo "FAIL: $workflow: $use is not a pin of tools/action-pins.txt" >&2
      failed=1
    }
  done < <(sed -n 's/^ *\(- \)\{0,1\}uses: //p' "$workflow")
  if ! grep -q -x -E 'permissions:' "$workflow" ||
    [ "$(sed -n '/^permissions:$/{n;p;}' "$workflow")" != "  contents: read" ]; then
    echo "FAIL: $workflow does not start from read-only permissions (permissions: contents: read)" >&2
    failed=1
  fi
  grep -q -x 'concurrency:' "$workflow" || {
    echo "FAIL: $workflow sets no concurrency" >&2
    failed=1
  }
done
[ "$failed" -eq 0 ] || exit 1

# The files that `bash FILE` runs in the given files, FILE a path of the
# project as written from its top folder.
scripts_run_by() {
  sed -n 's/.*\bbash \(\.ci\/run\|[A-Za-z0-9_/.-]*\.sh\)\b.*/\1/p' "$@" | sort -u
}

mapfile -t pending < <(scripts_run_by "$@")
if [ ${#pending[@]} -eq 0 ]; then
  echo "FAIL: the workflows run no script of the project" >&2
  exit 1
fi
cd "$source_dir"
declare -A seen=()
while [ ${#pending[@]} -gt 0 ]; do
  script=${pending[0]}
  pending=("${pending[@]:1}")
  [ -z "${seen[$script]:-}" ] || continue
  [ -f "$script" ] || {
    echo "FAIL: $script is run by a workflow or its scripts, and is not in the project" >&2
    exit 1
  }
  seen[$script]=1
  mapfile -t -O ${#pending[@]} pending < <(scripts_run_by "$script")
done
mapfile -t scripts < <(printf '%s\n' "${!seen[@]}" | sort)
echo "shellcheck: ${scripts[*]}"
shellcheck -x "${scripts[@]}"
