#!/bin/bash
# Runs the copy engine under Wine with the real Windows backends on a small medium mapped
# as drive D:, with the wait box on a virtual display, and checks the result: the files
# byte for byte, the attributes, the empty directory, and the registry keys in the 32-bit
# view with their values and types. A second run over the first checks that the three
# values are overwritten and a foreign value stays.
#
#   tests/wine/engine-probe.sh [WIN32_BUILD_DIR]
#
# engine_probe.exe is taken from WIN32_BUILD_DIR when it is there, and built here with
# mingw-w64 otherwise.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${1:-}
WINE=/usr/lib/wine/wine
WINESERVER=/usr/lib/wine/wineserver
CXX=i686-w64-mingw32-g++
KEY='HKLM\SOFTWARE\Kelvaro\Version 2.0'

WORK=$(mktemp -d "${TMPDIR:-/tmp}/engine-probe.XXXXXX")
export WINEPREFIX=$WORK/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
XVFB_PID=
cleanup() {
    "$WINESERVER" -k >/dev/null 2>&1 || true
    [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null || true
    chmod -R u+w "$WORK" 2>/dev/null || true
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

# The probe: from the build directory, or built here.
if [[ -n $BUILD_DIR && -f $BUILD_DIR/engine_probe.exe ]]; then
    PROBE=$BUILD_DIR/engine_probe.exe
else
    PROBE=$WORK/engine_probe.exe
    FLAGS=(-std=c++20 -O2 -Wall -Wextra -Werror -fexec-charset=CP1252 -I"$ROOT/src" -I"$ROOT" -static)
    "$CXX" "${FLAGS[@]}" -o "$PROBE" "$ROOT/tests/wine/engine_probe.cpp" "$ROOT"/src/install/*.cpp \
        "$ROOT/src/app/SetupData.cpp" "$ROOT/src/platform/Platform.cpp" "$ROOT/src/platform/Dialog.cpp" \
        "$ROOT/res/Templates.cpp" "$ROOT"/src/platform/win32/*.cpp \
        -lcomctl32 -lshell32 -lole32 -lgdi32 -ladvapi32 -luser32
fi

# A virtual display for the wait box.
for display in $(seq 91 140); do
    [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]] && continue
    Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    sleep 1
    if kill -0 "$XVFB_PID" 2>/dev/null; then
        export DISPLAY=:$display
        break
    fi
    XVFB_PID=
done
[[ -n $XVFB_PID ]] || { echo "FAIL - no virtual display could be started"; exit 1; }

"$WINE" wineboot -i >/dev/null 2>&1
"$WINESERVER" -w

# The medium: the database file (read-only, as on a CD), a stock with a nested tree and an
# empty directory, a stock with read-only and hidden files, and a stock not selected.
MEDIUM=$WORK/medium
mkdir -p "$MEDIUM/Dorv/Alpha/Sub/Deep" "$MEDIUM/Dorv/Alpha/Leer" "$MEDIUM/Dorv/Beta" "$MEDIUM/Dorv/Gamma"
head -c 20480 /dev/urandom >"$MEDIUM/Dorv/Dorv_cbp.mdw"
head -c 3000000 /dev/urandom >"$MEDIUM/Dorv/Alpha/gross.dat"
head -c 100 /dev/urandom >"$MEDIUM/Dorv/Alpha/Sub/s1.dat"
head -c 7 /dev/urandom >"$MEDIUM/Dorv/Alpha/Sub/Deep/ohne_punkt"
head -c 500 /dev/urandom >"$MEDIUM/Dorv/Beta/schreibgeschuetzt.dat"
head -c 600 /dev/urandom >"$MEDIUM/Dorv/Beta/.versteckt"
head -c 50 /dev/urandom >"$MEDIUM/Dorv/Gamma/g.dat"
chmod a-w "$MEDIUM/Dorv/Dorv_cbp.mdw" "$MEDIUM/Dorv/Beta/schreibgeschuetzt.dat"
ln -s "$MEDIUM" "$WINEPREFIX/dosdevices/d:"

run_probe() {  # run_probe TARGET
    "$WINE" "$PROBE" 'D:\' "$1" 'Alpha,AL,11,3,1' 'Gamma,GA,33,1,0' 'Beta,Beta & Co,70000,2,1' 2>/dev/null |
        tr -d '\r'
}
not() { ! "$@"; }
field() { sed -n "s/^$1=//p" <<<"$2"; }
query() {  # query VIEW STOCK: the values of one stock key as "name type data" lines
    "$WINE" reg query "$KEY\\$2" "/reg:$1" 2>/dev/null | tr -d '\r' |
        sed -n 's/^    \([^ ].*[^ ]\)    \(REG_[A-Z_]*\)    \(.*\)$/\1 \2 \3/p; s/^    \([^ ].*[^ ]\)    \(REG_[A-Z_]*\)$/\1 \2 /p'
}
value() { grep "^$2 " <<<"$(query 32 "$1")" | head -n 1 | cut -d' ' -f2-; }
same_files() {  # same_files FROM TO: every file below FROM is byte-identical below TO
    local file
    while IFS= read -r -d '' file; do
        cmp -s "$1/$file" "$2/$file" || { echo "     differs or missing: $file"; return 1; }
    done < <(cd "$1" && find . -type f -print0)
}
# By the owner's write bit, which is how Wine keeps the read-only attribute (test -w is
# always true for root).
writable() { [[ $(stat -c %A "$1") == ??w* ]]; }

TARGET=$WINEPREFIX/drive_c/Dorv
output=$(run_probe 'C:\Dorv')
echo "$output" | sed 's/^/     /'
check "first run: code 0 without a message" test "$(field result "$output")" = 0 -a -z "$(field message "$output")"
check "the bar counts the selected stocks' files and reached its end" \
    test "$(field range "$output" | tail -n 1)" = "0 5" -a "$(field steps "$output")" = 5
check "the database file is byte-identical" cmp -s "$MEDIUM/Dorv/Dorv_cbp.mdw" "$TARGET/Dorv_cbp.mdw"
check "Alpha's tree is byte-identical" same_files "$MEDIUM/Dorv/Alpha" "$TARGET/Alpha"
check "Beta's files are byte-identical" same_files "$MEDIUM/Dorv/Beta" "$TARGET/Beta"
check "the database file keeps the read-only attribute of its copy" not writable "$TARGET/Dorv_cbp.mdw"
check "the empty directory is recreated" test -d "$TARGET/Alpha/Leer"
check "the stock not selected is not copied" test ! -e "$TARGET/Gamma"
check "a read-only stock file becomes writable" writable "$TARGET/Beta/schreibgeschuetzt.dat"
check "the hidden stock file is copied and writable" writable "$TARGET/Beta/.versteckt"

check "Alpha: Pfad" test "$(value Alpha Pfad)" = 'REG_SZ C:\Dorv\Alpha'
check "Alpha: Herstellername" test "$(value Alpha Herstellername)" = 'REG_SZ AL'
check "Alpha: Bestandsnummer" test "$(value Alpha Bestandsnummer)" = 'REG_DWORD 0xb'
check "Beta: Pfad" test "$(value Beta Pfad)" = 'REG_SZ C:\Dorv\Beta'
check "Beta: Herstellername with blanks" test "$(value Beta Herstellername)" = 'REG_SZ Beta & Co'
check "Beta: Bestandsnummer" test "$(value Beta Bestandsnummer)" = 'REG_DWORD 0x11170'
check "Beta has exactly its three values" test "$(query 32 Beta | wc -l)" = 3
check "no key for the stock not selected" test -z "$(query 32 Gamma)"
check "the keys are in the 32-bit view only" test -z "$(query 64 Alpha)"

# A second run into another directory, over a key that carries a foreign value.
"$WINE" reg add "$KEY\\Alpha" /v Fremd /t REG_SZ /d bleibt /reg:32 /f >/dev/null 2>&1
output=$(run_probe 'C:\Zweit\Dorv')
echo "$output" | sed 's/^/     /'
check "second run: code 0 without a message" test "$(field result "$output")" = 0 -a -z "$(field message "$output")"
check "second run: Pfad overwritten" test "$(value Alpha Pfad)" = 'REG_SZ C:\Zweit\Dorv\Alpha'
check "second run: the foreign value stays" test "$(value Alpha Fremd)" = 'REG_SZ bleibt'
ZWEIT=$WINEPREFIX/drive_c/Zweit/Dorv
check "second run: the files are byte-identical" same_files "$MEDIUM/Dorv/Alpha" "$ZWEIT/Alpha"

# A third run over the first target: existing files, among them the read-only database
# file, are replaced without a question.
head -c 4096 /dev/urandom >"$WORK/neu"
chmod u+w "$MEDIUM/Dorv/Alpha/Sub/s1.dat" && cp "$WORK/neu" "$MEDIUM/Dorv/Alpha/Sub/s1.dat"
output=$(run_probe 'C:\Dorv')
echo "$output" | sed 's/^/     /'
check "third run over the first: code 0 without a message" \
    test "$(field result "$output")" = 0 -a -z "$(field message "$output")"
check "third run: the changed file is replaced" cmp -s "$WORK/neu" "$TARGET/Alpha/Sub/s1.dat"

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
