#!/usr/bin/env bash
# Builds the native release and times the catalogue reader against the number of sections
# (1,000 to 10,000): the time must grow linearly.
#
#   scripts/bench-catalogue.sh [WORK_DIR] [ROUNDS]
#
# The catalogues are written in WORK_DIR, or in a new directory in $TMPDIR or /tmp, and
# removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset native-release -G Ninja >/dev/null
cmake --build build/native-release --target catalogue_benchmark -j2
exec build/native-release/catalogue_benchmark "$@"
