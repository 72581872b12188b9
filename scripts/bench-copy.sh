#!/usr/bin/env bash
# Builds the native release and times the copy engine against `cp -r`:
#
#   scripts/bench-copy.sh [WORK_DIR] [ROUNDS]
#
# The trees (about 1.5 GiB) are made in WORK_DIR, or in a new directory in $TMPDIR or /tmp,
# and removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset native-release -G Ninja >/dev/null
cmake --build build/native-release --target copy_benchmark -j2
exec build/native-release/copy_benchmark "$@"
