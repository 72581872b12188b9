#!/bin/bash
# Measures drive C: under Wine with the real Windows backend and Setup32.dll, and checks the
# answer against the host: the free kilobytes against df of the prefix's drive_c, the
# cluster size against the host file system's block size. Then runs it as Windows 98, where
# the cluster size comes from the VWIN32 device, and without Setup32.dll, where loading fails.
#
#   tests/wine/drive-probe.sh WINDOWS_BUILD_DIR
set -euo pipefail

source "$(dirname "$0")/probe-env.sh"
# Free space may move while the probe runs (other programs write); this much is allowed
# beyond what df saw before and after.
MARGIN_K=65536

probe_begin "${1:-}" drive_probe.exe Setup32.dll
PROBE=$PROBE_BUILD_DIR/drive_probe.exe
LIBRARY=$PROBE_BUILD_DIR/Setup32.dll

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

# As each NT version Wine can play, the same NT 4 and later measurement. The probe carries the
# program's manifest, which declares Windows 8.1 and 10 as supported: Windows then answers with
# its real version rather than 6.2, and nothing in the measurement may depend on that.
for system in win10:10.0 win81:6.3 win8:6.2 win7:6.1 vista:6.0 winxp:5.1 nt40:4.0; do
    IFS=: read -r name expected <<<"$system"
    "$WINE" reg add 'HKCU\Software\Wine' /v Version /d "$name" /f >/dev/null 2>&1
    "$WINESERVER" -w
    output=$(run_probe)
    version=$(field version "$output")
    check "as $name: the version query answers $expected (${version:-nothing}) on the NT platform" \
        test "${version%.*}" = "$expected" -a "${version##* }" = 2
    check "as $name: measured without a message, the cluster size from the drive, the free space from the library" \
        test "$(field result "$output")" = 1 -a -z "$(field message "$output")" \
        -a "$(field cluster "$output")" = "$block_size" -a -n "$(field freespace "$output")"
done

# As Windows 98: the cluster size comes from Wine's VWIN32 device, which answers the
# extended free-space call only when the register block and structure are laid out right.
"$WINE" reg add 'HKCU\Software\Wine' /v Version /d win98 /f >/dev/null 2>&1
"$WINESERVER" -w
output=$(run_probe)
echo "$output" | sed 's/^/     /'
cluster=$(field cluster "$output")
if [ "$(wine_env_program_arch "$PROBE")" = 32 ]; then
    check "as Windows 98: the device call answers (no message) with a cluster size of whole sectors" \
        test "$(field result "$output")" = 1 -a -z "$(field message "$output")" -a "${cluster:-0}" -gt 0 \
        -a $(( ${cluster:-1} % 512 )) = 0
else
    # Wine has the VWIN32 device for 32-bit programs only (as Windows 98 had no other), so
    # the 64-bit build meets a device that does not open: the cluster-size message, 32768
    # bytes assumed, and the free space all the same.
    message=$(field message "$output" | iconv -f CP1252 -t UTF-8)
    check "as Windows 98 without the device: the cluster-size message, 32768 bytes assumed" \
        test "$(field result "$output")" = 1 -a "$cluster" = 32768 \
        -a "$message" = 'Fehler beim Abfragen der Clustergröße\nAngenommene Clustergröße: 32768 Byte'
fi
"$WINE" reg delete 'HKCU\Software\Wine' /v Version /f >/dev/null 2>&1
"$WINESERVER" -w

# Without Setup32.dll.
rm "$PROBE_DIR/Setup32.dll"
output=$(run_probe)
echo "$output" | sed 's/^/     /'
check "without Setup32.dll: the load message and no result" \
    test "$(field result "$output")" = 0 -a "$(field message "$output")" = "Konnte Setup32.dll nicht laden!" \
    -a -z "$(field freespace "$output")"

probe_end
