#!/bin/bash
# The Windows backend's changes below a confining folder under Wine, with Unix links that the
# system does not mark (C:\probe\ziel\link, C:\probe\ziel\gut\tief and C:\probe\zweit\x lead
# to C:\probe\draussen, C:\probe\ziel\nirgends to nothing): confined_folder.exe runs its cases,
# and nothing is written or made outside.
#
#   tests/wine/confined-probe.sh WINDOWS_BUILD_DIR
set -euo pipefail

source "$(dirname "$0")/probe-env.sh"

probe_begin "${1:-}" confined_folder.exe
PROBE_C=$WINEPREFIX/drive_c/probe
rm -rf "$PROBE_C"
mkdir -p "$PROBE_C/ziel/gut" "$PROBE_C/zweit" "$PROBE_C/draussen"
ln -s ../draussen "$PROBE_C/ziel/link"
ln -s ../../draussen "$PROBE_C/ziel/gut/tief"
ln -s ../draussen "$PROBE_C/zweit/x"
ln -s ../gibt-es-nicht "$PROBE_C/ziel/nirgends"

output=$(timeout 300 "$WINE" "$PROBE_BUILD_DIR/confined_folder.exe" 2>/dev/null | tr -d '\r') || true
echo "$output" | sed 's/^/     /'
check "every case ends as it should" grep -q "^passed: 0 failure" <<<"$output"
check "nothing is written through the links" test -z "$(ls -A "$PROBE_C/draussen")"
check "nothing is made where the link to nothing leads" test ! -e "$PROBE_C/gibt-es-nicht"
check "the links stay links" test -L "$PROBE_C/ziel/link" -a -L "$PROBE_C/ziel/gut/tief" -a -L "$PROBE_C/zweit/x"
probe_end
