#!/usr/bin/env bash
# Builds the native release and times the registering of 250 to 2,000 stocks in the Linux
# registry file: 2,000 stocks must take well under a second.
#
#   scripts/bench-registry.sh [WORK_DIR] [ROUNDS]
#
# The registry file is written in WORK_DIR, or in a new directory in $TMPDIR or /tmp, and
# removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset native-release -G Ninja >/dev/null
cmake --build build/native-release --target registry_benchmark -j2
exec build/native-release/registry_benchmark "$@"
