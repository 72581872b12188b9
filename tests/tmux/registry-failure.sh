#!/bin/bash
# A registry file that cannot take the stocks: a complete installation over a file cut off
# in the middle of a value, and registering in place with a FIFO where the file should be.
# Either way one message names the stocks and the reason, the registry path is left as it
# was (and the FIFO not waited on), and the last page shows the readme.
source "$(dirname "$0")/lib.sh" "$@"
prepare_medium

# The message, after the wait box; OK closes it.
expect_message() {
    wait_for_text "Die folgenden Datenbestände konnten nicht registriert werden:"
    wait_for_text "Norholz Küchen, Glasora, Tonhagen & Sohn, Brausfeld Grund: $1"
    wait_for_text "Ohne Registrierung finden die Planungsprogramme diese Daten nicht."
    keys Enter
    wait_gone "Die folgenden Datenbestände konnten nicht"
    wait_for "Kopiervorgang abgeschlossen"
    wait_for "Willkommen zu den 3D Daten zur Computerplanung"
    keys Enter
    wait_exit 0
}

printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Glasora]\r\n"Bin"=hex:01,02,\\\r\n' >"$REGISTRY"
cp "$REGISTRY" "$WORK/before.reg"
start_complete_install
expect_message "Die Datei \"$REGISTRY\" ist keine gültige Registrierungsdatei (Fehler in Zeile 4) und bleibt unverändert."
cmp -s "$REGISTRY" "$WORK/before.reg" || fail "the broken registry file was changed"
for stock in Norholz Glasora Tonhagen Brausfeld; do
    diff -r "$MEDIUM/Dorv/$stock" "$DRIVE_C/Dorv/$stock" >/dev/null || fail "$stock was not copied"
done

rm -rf "$DRIVE_C" "$REGISTRY" && mkdir -p "$DRIVE_C"
mkfifo "$REGISTRY"
start_setup
wait_for "Willkommen"
keys Enter
wait_for "Zielpfad wählen"
keys Up Space
wait_for "(*) Von aktuellem Pfad registrieren"
keys Enter
wait_for "Installationsart wählen"
keys Enter
expect_message "\"$REGISTRY\" ist keine gewöhnliche Datei und bleibt unverändert."
[ -p "$REGISTRY" ] || fail "the FIFO was replaced"
[ -z "$(ls -A "$DRIVE_C")" ] || fail "something was copied"
echo "registry failure: ok"
