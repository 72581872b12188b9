#!/usr/bin/env bash
# Builds the native release and times the comparison a verify makes against `diff -rq`:
#
#   scripts/bench-verify.sh [WORK_DIR] [ROUNDS]
#
# The two trees of 35,000 files (about 2 GiB together) are made in WORK_DIR, or in a new
# directory in $TMPDIR or /tmp, and removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset native-release -G Ninja >/dev/null
cmake --build build/native-release --target verify_benchmark -j2
exec build/native-release/verify_benchmark "$@"
