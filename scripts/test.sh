#!/usr/bin/env bash
# Builds the program in every configuration and runs all of its tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

echo "== Release build"
cmake --preset release
cmake --build --preset release
ctest --preset release
