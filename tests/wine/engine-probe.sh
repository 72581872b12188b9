#!/bin/bash
# Runs the copy engine under Wine with the real Windows backends on a small medium mapped
# as drive D:, with the wait box on a virtual display, and checks the result: the files
# byte for byte, the attributes, the empty directory, and the registry keys in the 32-bit
# view with their values and types. A second run over the first checks that the three
# values are overwritten and a foreign value stays. A run in which the registry refuses one
# stock's key (through the seam, as for a user without administrator rights) reports that
# stock in one message and registers the others.
#
#   tests/wine/engine-probe.sh WINDOWS_BUILD_DIR
set -euo pipefail

source "$(dirname "$0")/probe-env.sh"
KEY='HKLM\SOFTWARE\Kelvaro\Version 2.0'

probe_begin "${1:-}" engine_probe.exe
PROBE=$PROBE_BUILD_DIR/engine_probe.exe
WORK=$PROBE_WORK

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
# Written long ago, as the files of a CD are.
find "$MEDIUM/Dorv" -type f -exec touch -d '2001-02-03 04:05:06' {} +
chmod a-w "$MEDIUM/Dorv/Dorv_cbp.mdw" "$MEDIUM/Dorv/Beta/schreibgeschuetzt.dat"
wine_env_map_drive d "$MEDIUM"

run_probe() {  # run_probe [--refuse=SECTION]... TARGET
    "$WINE" "$PROBE" "${@:1:$#-1}" 'D:\' "${@: -1}" 'Alpha,AL,11,3,1' 'Gamma,GA,33,1,0' 'Beta,Beta & Co,70000,2,1' \
        2>/dev/null | tr -d '\r'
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
check "the copies keep the time they were written on the medium" \
    test "$(stat -c %Y "$TARGET/Dorv_cbp.mdw" "$TARGET/Alpha/Sub/s1.dat" "$TARGET/Beta/schreibgeschuetzt.dat" | sort -u)" = \
    "$(date -d '2001-02-03 04:05:06' +%s)"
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
check "64-bit tools see them below Wow6432Node" \
    grep -qx 'Pfad REG_SZ C:\\Dorv\\Alpha' <<<"$(KEY='HKLM\SOFTWARE\Wow6432Node\Kelvaro\Version 2.0' query 64 Alpha)"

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

# A fourth run into another directory, in which Alpha's key is refused.
output=$(run_probe --refuse=Alpha 'C:\Dritt\Dorv')
echo "$output" | sed 's/^/     /'
expected='Die folgenden Datenbestände konnten nicht registriert werden:\n\nAL\nGrund: Zugriff verweigert. Zum Registrieren sind Administratorrechte nötig.\n\nOhne Registrierung finden die Planungsprogramme diese Daten nicht. Bitte beheben Sie die Ursache und führen Sie das Setup erneut aus.'
check "refused key: the copy ends with code 0" test "$(field result "$output")" = 0
check "refused key: one message names the stock and the reason" \
    test "$(field message "$output" | iconv -f CP1252 -t UTF-8)" = "$expected"
check "refused key: the writer reports exactly that stock" test "$(field unregistered "$output")" = Alpha
check "refused key: the stock's files are copied all the same" same_files "$MEDIUM/Dorv/Alpha" "$WINEPREFIX/drive_c/Dritt/Dorv/Alpha"
check "refused key: the stock keeps its earlier values" test "$(value Alpha Pfad)" = 'REG_SZ C:\Dorv\Alpha'
check "refused key: the other stock is registered" test "$(value Beta Pfad)" = 'REG_SZ C:\Dritt\Dorv\Beta'

probe_end
