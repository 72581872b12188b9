#!/bin/bash
# The Windows copy onto a full disk under Wine: a file system of 1 MB (tmpfs) becomes drive F:,
# and the file copy probe replaces a file there with one that does not fit, then with one that
# does. Mounting needs root rights; without them the check is left out and says so.
#
#   tests/wine/copy-probe.sh WINDOWS_BUILD_DIR
set -euo pipefail

source "$(dirname "$0")/probe-env.sh"

probe_begin "${1:-}" file_copy.exe
SMALL=$PROBE_WORK/small
mkdir -p "$SMALL"
if ! mount -t tmpfs -o size=1m,mode=0777 tmpfs "$SMALL" 2>/dev/null; then
    echo "ok   - left out: no small file system can be mounted here (needs root rights)"
    probe_end
    exit 0
fi
trap 'umount "$SMALL" 2>/dev/null; wine_env_cleanup' EXIT
wine_env_map_drive f "$SMALL"

output=$(timeout 300 "$WINE" "$PROBE_BUILD_DIR/file_copy.exe" --full 'F:\voll' 2>/dev/null | tr -d '\r') || true
echo "$output" | sed 's/^/     /'
check "a copy onto the full drive fails and leaves the old file whole" grep -q "^ok   the old file stays whole" <<<"$output"
check "every copy onto the full drive ends as it should" grep -q "^passed: 0 failure" <<<"$output"
probe_end
