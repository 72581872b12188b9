#!/bin/bash
# SIGTERM, SIGINT or SIGHUP during the copy stops it after the file in hand, as "Abbrechen" does: code 2,
# every file copied is whole, nothing is registered.
source "$(dirname "$0")/lib.sh" "$@"

prepare_medium
python3 - "$MEDIUM" <<'PY'
import os, sys
medium = sys.argv[1]
for i in range(12000):
    folder = os.path.join(medium, "Dorv", "Gross", "Teil%d" % (i % 20))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "datei%d.dat" % i), "wb") as f:
        f.write(b"Planungsdatei %d\r\n" % i * 50)
ini = os.path.join(medium, "Setup.ini")
data = open(ini, "rb").read()
open(ini, "wb").write(b"[Gross]\r\nKurzform=Gro\xdfbestand\r\nBestandsnummer=4711\r\n\r\n" + data)
PY

for signal in TERM INT HUP; do
    rm -rf "${DRIVE_C:?}"/* "$REGISTRY" "$WORK/cancel.log"
    (cd "$WORK" && exec "$MEDIUM/setup" --silent --stocks=Gross,Glasora --log="$WORK/cancel.log" 0<&- >"$OUT" 2>"$ERR") &
    pid=$!
    deadline=$((SECONDS + 60))
    until grep -q 'Kopiere Bestand Gross' "$WORK/cancel.log" 2>/dev/null; do
        kill -0 $pid 2>/dev/null || fail "the program ended before the copy began"
        [ $SECONDS -lt $deadline ] || fail "the copy did not begin"
        sleep 0.01
    done
    # Held still while the signal is sent, so that it arrives during the copy.
    kill -STOP $pid
    kill -$signal $pid
    kill -CONT $pid
    wait $pid
    CODE=$?
    expect_code 2 "SIG$signal"
    expect_logged "$WORK/cancel.log" "Kopieren abgebrochen auf Wunsch"
    expect_logged "$WORK/cancel.log" "Ende mit Exitcode 2: abgebrochen oder nichts zu installieren"
    [ -z "$(registered_stocks)" ] || fail "stocks were registered: $(registered_stocks)"
    copied=$(cd "$DRIVE_C/Dorv/Gross" && find . -type f | wc -l)
    [ "$copied" -lt 12000 ] || fail "the copy was not stopped"
    (cd "$DRIVE_C/Dorv/Gross" && find . -type f) | while read -r file; do
        cmp -s "$MEDIUM/Dorv/Gross/$file" "$DRIVE_C/Dorv/Gross/$file" || fail "$file is not whole"
    done || exit 1
    [ ! -e "$DRIVE_C/Dorv/Glasora" ] || fail "the copy went on with the next stock"
    echo "cancel by SIG$signal: ok ($copied of 12000 files copied)"
done
