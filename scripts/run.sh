#!/usr/bin/env bash
# Builds the program and runs it, on a fresh Debian or Ubuntu machine too:
# installs with apt-get what the program preset's build needs and this
# machine lacks (`scripts/install-deps.sh program`), configures and builds
# that preset, and runs its program on this command's own standard streams.
# The test command, `bash scripts/test.sh`, does the same for every preset
# and its tests.
#
#   bash scripts/run.sh
#
# What the installation and the build print goes to standard error, and
# none of them reads standard input, so that both streams are the
# program's: `printf '1 -3 2\n' | bash scripts/run.sh >results.txt` gives
# the program those answers and the file its whole output.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh program </dev/null >&2
cmake --preset program </dev/null >&2
cmake --build --preset program </dev/null >&2
exec ./build/program/src/kwadratowa
