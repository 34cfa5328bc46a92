#!/usr/bin/env bash
# Checks the source tarball of dist/ as a distribution's packager takes it:
# it holds exactly the files of the commit it names (git get-tar-commit-id),
# under one folder named for the version, with the commit's date written in;
# unpacked into an empty folder outside any git history, it configures,
# builds and passes the tests of its `release` preset (those labelled
# `system`, which change this machine, left out). A full build: minutes.
#
#   check_source.sh TARBALL VERSION SOURCE_DIR
set -euo pipefail
tarball=$1 version=$2 source_dir=$3
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/../packages/checks.sh"
name=$(basename "$tarball")
start_package_check "$tarball"
folder=kwadratowa-$version

gzip -dc "$tarball" >"$work/source.tar"
commit=$(git get-tar-commit-id <"$work/source.tar") || fail "$name names no commit"
tar -tzf "$tarball" | grep -v '/$' | LC_ALL=C sort >"$work/members"
if git -C "$source_dir" cat-file -e "${commit:-none}^{commit}" 2>/dev/null; then
  git -C "$source_dir" ls-tree -r --name-only "$commit" | sed "s|^|$folder/|" | LC_ALL=C sort >"$work/files"
  same_bytes "the files of $name and of commit $commit" "$work/files" "$work/members"
  epoch=$(git -C "$source_dir" log -1 --format=%ct "$commit")
  [ "$(tar -xzOf "$tarball" "$folder/cmake/commit_date.txt")" = "$epoch" ] ||
    fail "$name's cmake/commit_date.txt does not hold the commit's date, $epoch"
else
  echo "commit ${commit:-?} is not in $source_dir: the file list is not compared"
fi

started=$SECONDS
# Readable by all, as a packager's tree is: the install test refuses an
# install as another user, who must be able to read the build.
chmod go+rx "$work"
mkdir "$work/empty"
tar -xzf "$tarball" -C "$work/empty"
[ "$(ls -A "$work/empty")" = "$folder" ] || fail "$name unpacks into $(find "$work/empty" -mindepth 1 -maxdepth 1 -printf "%f "), not $folder"
if ! (
  cd "$work/empty/$folder"
  env -u SOURCE_DATE_EPOCH cmake --preset release &&
    cmake --build --preset release &&
    ctest --preset release -LE system </dev/null
) >"$work/build.log" 2>&1; then
  tail -60 "$work/build.log" >&2
  fail "$name does not configure, build and pass its tests with its release preset"
fi
grep -E '^[0-9]+% tests passed|tests failed' "$work/build.log" || true
echo "$name: configured, built and tested in $((SECONDS - started)) s"
finish
