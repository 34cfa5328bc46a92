#!/usr/bin/env bash
# tools/check-workflows.sh refuses each fault of a workflow that it exists
# to catch: a table of one-line changes to a small good workflow, each with
# the words its refusal must print. The good workflow itself must pass.
#
#   check_workflows_refusals.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

# A pin of tools/action-pins.txt, as the workflows write it.
read -r action commit version < <(grep -v -E '^(#|$)' "$source_dir/tools/action-pins.txt" | head -n 1)
good_use="$action@$commit # $version"

good_workflow() {
  cat <<YAML
name: Sample
on:
  push:
permissions:
  contents: read
concurrency:
  group: sample-\${{ github.ref }}
  cancel-in-progress: true
jobs:
  sample:
    runs-on: ubuntu-24.04
    steps:
      - uses: $good_use
      - run: bash scripts/lint.sh
  build:
    name: Sample, CMake 3.22
    runs-on: ubuntu-22.04
    steps:
      - uses: $good_use
      - run: bash scripts/expect-cmake.sh 3.22
      - run: cmake --preset release && cmake --build --preset release
YAML
}

# shellcheck source=tests/workflows/outcomes.sh
source "$(dirname "$0")/outcomes.sh"
# check NAME EXPECTED <WORKFLOW: in this shell (not a pipeline's), so that
# a failure reaches $failed.
check() {
  local name=$1 file=$work/$1.yml
  cat >"$file"
  outcome "$name" "$2" "$work/$name.log" bash "$source_dir/tools/check-workflows.sh" "$source_dir" "$file"
}

sha_off_by_one=${commit%?}$([ "${commit: -1}" = 0 ] && echo 1 || echo 0)
# Each row: the case, the words of its refusal (empty: it must pass), the
# workflow with its one change.
check good "" < <(good_workflow)
check tag_not_commit "not pinned to a commit SHA" < <(good_workflow | sed "s|$good_use|$action@$version|")
check no_version_comment "not pinned to a commit SHA" < <(good_workflow | sed "s|$good_use|$action@$commit|")
check commit_not_listed "is not a pin of tools/action-pins.txt" < <(good_workflow | sed "s|@$commit|@$sha_off_by_one|")
check version_not_listed "is not a pin of tools/action-pins.txt" < <(good_workflow | sed "s|# $version|# v0.0.1|")
check action_not_listed "is not a pin of tools/action-pins.txt" < <(good_workflow | sed "s|$action@|someone/$action@|")
check write_permissions "read-only permissions" < <(good_workflow | sed 's|contents: read|contents: write|')
check no_concurrency "sets no concurrency" < <(good_workflow | sed '/^concurrency:/,/cancel-in-progress/d')
check missing_script "is not in the project" < <(good_workflow | sed 's|bash scripts/lint.sh|bash scripts/no-such-script.sh|')
check latest_label "job sample runs on \"ubuntu-latest\", a runner label that names no version" \
  < <(good_workflow | sed 's|runs-on: ubuntu-24.04|runs-on: ubuntu-latest|')
check macos_latest_label "job build runs on \"macos-latest\", a runner label that names no version" \
  < <(good_workflow | sed 's|runs-on: ubuntu-22.04|runs-on: macos-latest|')
check cmake_unnamed "job build runs cmake (line 21) without naming the CMake in its name" \
  < <(good_workflow | sed 's|name: Sample, CMake 3.22|name: Sample|')
check cmake_unchecked "job build names CMake 3.22 and does not check it" \
  < <(good_workflow | sed '/expect-cmake/d')
check cmake_checked_as_another "job build names CMake 3.22 and does not check it" \
  < <(good_workflow | sed 's|expect-cmake.sh 3.22|expect-cmake.sh 3.25|')
check cmake_checked_after_it "job build names CMake 3.22 and does not check it" \
  < <(good_workflow | sed -e '/expect-cmake/{h;d;}' -e '/cmake --preset/G')

[ "$failed" -eq 0 ] || exit 1
rm -rf "$work"
echo "ok: every fault refused, the good workflow passed"
