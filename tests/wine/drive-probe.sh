#!/bin/bash
# Measures drive C: under Wine with the real Windows backend and Setup32.dll, and checks the
# answer against the host: the free kilobytes against df of the prefix's drive_c, the
# cluster size against the host file system's block size. Then runs it as Windows 98, where
# the cluster size comes from the VWIN32 device, and without Setup32.dll, where loading fails.
#
#   tests/wine/drive-probe.sh [WIN32_BUILD_DIR]
#
# drive_probe.exe and Setup32.dll are taken from WIN32_BUILD_DIR when they are there, and
# built here with mingw-w64 otherwise.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${1:-}
WINE=/usr/lib/wine/wine
WINESERVER=/usr/lib/wine/wineserver
CXX=i686-w64-mingw32-g++
# Free space may move while the probe runs (other programs write); this much is allowed
# beyond what df saw before and after.
MARGIN_K=65536

WORK=$(mktemp -d "${TMPDIR:-/tmp}/drive-probe.XXXXXX")
export WINEPREFIX=$WORK/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    "$WINESERVER" -k >/dev/null 2>&1 || true
    rm -rf "$WORK"
}
trap cleanup EXIT

failures=0
check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then
        echo "ok   - $what"
    else
        echo "FAIL - $what"
        failures=$((failures + 1))
    fi
}

# The probe and the library: from the build directory, or built here.
FLAGS=(-std=c++20 -O2 -Wall -Wextra -Werror -fexec-charset=CP1252 -I"$ROOT/src" -I"$ROOT" -static)
if [[ -n $BUILD_DIR && -f $BUILD_DIR/drive_probe.exe ]]; then
    PROBE=$BUILD_DIR/drive_probe.exe
else
    PROBE=$WORK/drive_probe.exe
    "$CXX" "${FLAGS[@]}" -o "$PROBE" "$ROOT/tests/wine/drive_probe.cpp" "$ROOT/src/drive/QueryDiskSpace.cpp" \
        "$ROOT/src/drive/DrivePath.cpp" "$ROOT/src/app/SetupData.cpp" "$ROOT/src/platform/Platform.cpp" \
        "$ROOT/src/platform/win32/Win32SystemInfo.cpp"
fi
if [[ -n $BUILD_DIR && -f $BUILD_DIR/Setup32.dll ]]; then
    LIBRARY=$BUILD_DIR/Setup32.dll
else
    LIBRARY=$WORK/Setup32.dll
    "$CXX" "${FLAGS[@]}" -shared -o "$LIBRARY" "$ROOT/src/dll/Setup32.cpp"
fi

"$WINE" wineboot -i >/dev/null 2>&1
"$WINESERVER" -w

DRIVE_C=$WINEPREFIX/drive_c
PROBE_DIR=$DRIVE_C/probe
mkdir -p "$PROBE_DIR"
cp "$PROBE" "$PROBE_DIR/drive_probe.exe"
cp "$LIBRARY" "$PROBE_DIR/Setup32.dll"

run_probe() { (cd "$PROBE_DIR" && "$WINE" drive_probe.exe 'C:/' 2>/dev/null | tr -d '\r'); }
field() { sed -n "s/^$1=//p" <<<"$2" | head -n 1; }
available_k() { df -k --output=avail "$DRIVE_C" | tail -n 1 | tr -d ' '; }

# With Setup32.dll beside the probe.
before=$(available_k)
output=$(run_probe)
after=$(available_k)
echo "$output" | sed 's/^/     /'
free_k=$(field freespace "$output" | sed -n 's/^\([0-9][0-9]*\).*/\1/p')
cluster=$(field cluster "$output")
low=$(( (before < after ? before : after) - MARGIN_K ))
high=$(( (before > after ? before : after) + MARGIN_K ))
(( high > 2147483647 )) && high=2147483647
block_size=$(stat -f -c %S "$DRIVE_C")
check "the measurement succeeds without a message" \
    test "$(field result "$output")" = 1 -a -z "$(field message "$output")"
check "free space ${free_k:-none} K lies within df's ${before}..${after} K (margin $MARGIN_K K)" \
    test -n "$free_k" -a "${free_k:-0}" -ge "$low" -a "${free_k:-0}" -le "$high"
check "cluster size ${cluster:-none} is the host block size $block_size" test "${cluster:-}" = "$block_size"

# As Windows 98: the cluster size comes from Wine's VWIN32 device, which answers the
# extended free-space call only when the register block and structure are laid out right.
"$WINE" reg add 'HKCU\Software\Wine' /v Version /d win98 /f >/dev/null 2>&1
"$WINESERVER" -w
output=$(run_probe)
echo "$output" | sed 's/^/     /'
cluster=$(field cluster "$output")
check "as Windows 98: the device call answers (no message) with a cluster size of whole sectors" \
    test "$(field result "$output")" = 1 -a -z "$(field message "$output")" -a "${cluster:-0}" -gt 0 \
    -a $(( ${cluster:-1} % 512 )) = 0
"$WINE" reg delete 'HKCU\Software\Wine' /v Version /f >/dev/null 2>&1
"$WINESERVER" -w

# Without Setup32.dll.
rm "$PROBE_DIR/Setup32.dll"
output=$(run_probe)
echo "$output" | sed 's/^/     /'
check "without Setup32.dll: the load message and no result" \
    test "$(field result "$output")" = 0 -a "$(field message "$output")" = "Konnte Setup32.dll nicht laden!" \
    -a -z "$(field freespace "$output")"

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
