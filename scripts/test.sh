#!/usr/bin/env bash
# Builds the program in every configuration and runs all of its tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

echo "== Release build"
cmake --preset release
cmake --build --preset release
ctest --preset release

echo "== Release build with the software extended type"
cmake --preset soft
cmake --build --preset soft
ctest --preset soft

echo "== aarch64 build under qemu-aarch64"
cmake --preset aarch64
cmake --build --preset aarch64
ctest --preset aarch64
