#!/usr/bin/env bash
# What actionlint leaves to the project, in the forge's workflows: every
# action pinned to a full commit SHA with its version in a comment, the
# action, commit and version one of those tools/action-pins.txt lists, and
# read-only permissions unless a job asks for more. Each job runs on a
# runner label that names its system's version (ubuntu-22.04, macos-26,
# windows-2022: a -latest label moves to a new system, compiler and CMake
# under the job, with no change here to say so), and a job that runs cmake
# names its CMake ("CMake 3.22", "CMake 4") and checks it with `bash
# scripts/expect-cmake.sh VERSION` before its first cmake (a job that runs
# cmake only through the project's scripts, as the Debian container's,
# takes the CMake of the system it names). Then shellcheck on every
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

# What is wrong with each job of a workflow, one line each: its runner label,
# and the CMake it runs. A job is a key two spaces in under `jobs:`; its name
# and runs-on four; comments are skipped; a cmake is the word cmake followed
# by an option (`cmake --preset`, `cmake -S`), wherever a line has it.
job_findings() {
  awk '
    function finish_job(named) {
      if (job == "") return
      if (runs_on !~ /^(ubuntu|windows|macos)-[0-9][0-9.]*(-arm)?$/)
        printf "job %s runs on \"%s\", a runner label that names no version of its system\n", job, runs_on
      if (!first_cmake) return
      if (!match(name, /CMake [0-9]+(\.[0-9]+)?/)) {
        printf "job %s runs cmake (line %d) without naming the CMake in its name\n", job, first_cmake
        return
      }
      named = substr(name, RSTART + 6, RLENGTH - 6)
      if (!check_line || check_line > first_cmake || checked != named)
        printf "job %s names CMake %s and does not check it with bash scripts/expect-cmake.sh %s before its first cmake (line %d)\n", job, named, named, first_cmake
    }
    /^[[:space:]]*#/ { next }
    /^jobs:/ { in_jobs = 1; next }
    /^[^[:space:]]/ { finish_job(); in_jobs = 0; job = ""; next }
    in_jobs && /^  [A-Za-z0-9_-]+:[[:space:]]*$/ {
      finish_job()
      job = $1; sub(/:$/, "", job)
      name = ""; runs_on = ""; first_cmake = 0; check_line = 0; checked = ""
      next
    }
    job == "" { next }
    /^    name:/ { name = $0; sub(/^    name:[[:space:]]*/, "", name) }
    /^    runs-on:/ { runs_on = $0; sub(/^    runs-on:[[:space:]]*/, "", runs_on); sub(/[[:space:]]+#.*$/, "", runs_on) }
    !check_line && match($0, /bash scripts\/expect-cmake\.sh [0-9][0-9.]*/) {
      checked = substr($0, RSTART, RLENGTH); sub(/.* /, "", checked); check_line = NR
    }
    !first_cmake && /(^|[^A-Za-z0-9_.-])cmake +-/ { first_cmake = NR }
    END { finish_job() }
  ' "$1"
}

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
  while IFS= read -r finding; do
    echo "FAIL: $workflow: $finding" >&2
    failed=1
  done < <(job_findings "$workflow")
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
