#!/usr/bin/env bash
# Builds the native release and times the dataset size scan against `du`:
#
#   scripts/bench-scan.sh [WORK_DIR] [ROUNDS]
#
# The trees (20,000 sparse files) are made in WORK_DIR, or in a new directory in $TMPDIR or
# /tmp, and removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset native-release -G Ninja >/dev/null
cmake --build build/native-release --target scan_benchmark -j2
exec build/native-release/scan_benchmark "$@"
