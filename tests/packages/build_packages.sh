#!/usr/bin/env bash
# Builds the packages of a build tree (the package target), as the fixture
# of the checks that read them. Packing runs an install of its own into
# CPack's folder: it must not count as an install on this machine, so the
# build's record of installed files stays as it was.
#
#   build_packages.sh BUILD_DIR
set -euo pipefail
build_dir=$1
record=$build_dir/installed_files.txt
before=$(cat "$record" 2>/dev/null || echo "(none)")
cmake --build "$build_dir" --target package
after=$(cat "$record" 2>/dev/null || echo "(none)")
if [ "$before" != "$after" ]; then
  echo "FAIL: packing changed $record, which only installs write:" >&2
  diff <(echo "$before") <(echo "$after") >&2 || true
  exit 1
fi
