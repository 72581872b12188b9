#!/bin/bash
# Runs one probe program of tests/wine under Wine and Xvfb and passes on its exit code.
#
#   tests/e2e/run-probe.sh WINDOWS_BUILD_DIR PROBE [ARGS...]
set -u
source "$(dirname "$0")/wine-env.sh"
build=${1:?usage: run-probe.sh WINDOWS_BUILD_DIR PROBE [ARGS...]}
probe=${2:?usage: run-probe.sh WINDOWS_BUILD_DIR PROBE [ARGS...]}
shift 2
[ -f "$build/$probe.exe" ] || { echo "run-probe: $build/$probe.exe is missing" >&2; exit 1; }
wine_env_check_program "$build/$probe.exe" || exit 1
wine_env_start || exit 1
timeout 300 "$WINE" "$build/$probe.exe" "$@"
