#!/bin/bash
# A complete installation of the sample medium onto drive C: with the default choices,
# and the readme, longer than its box, scrolled to its end.
source "$(dirname "$0")/lib.sh" "$@"
prepare_medium
for line in $(seq 1 40); do printf 'Zeile %d\r\n' "$line"; done >>"$MEDIUM/Dorv.txt"
start_setup

wait_for "Willkommen"
wait_for "Sehr geehrte Kundin, sehr geehrter Kunde,"
wait_for "F10: Allgemeine Setupinfos..."
keys Enter

wait_for "Zielpfad wählen"
wait_for "(*) Auf Festplatte installieren"
wait_for "( ) Von aktuellem Pfad registrieren"
screen | grep -qE '│ +C:\\ +' || fail "the target path is not C:\\"
keys Enter

wait_for "Installationsart wählen"
wait_for "(*) Vollständig"
wait_for "( ) Benutzerdefiniert"
keys Enter

# The copy runs by itself and the finish page shows the readme.
wait_for "Kopiervorgang abgeschlossen"
wait_for "Willkommen zu den 3D Daten zur Computerplanung"
wait_for "Norholz Küchen (Bestandsnummer 1017)"
screen | grep -qF "Zeile 40" && fail "the whole readme fits its box; nothing to scroll"
keys Tab PgDn PgDn PgDn PgDn PgDn  # from "Beenden" to the readme, and down
wait_for "Zeile 40"
keys Enter  # the default button, "Beenden"
wait_exit 0
screen | grep -qF "Setupvorgang abgebrochen" && fail "the run was reported as cancelled"

cmp -s "$MEDIUM/Dorv/Dorv_cbp.mdw" "$DRIVE_C/Dorv/Dorv_cbp.mdw" || fail "the database file was not copied"
expect_installed Norholz "Norholz Küchen" 1017
expect_installed Glasora "Glasora" 2031
expect_installed Tonhagen "Tonhagen & Sohn" 2044
expect_installed Brausfeld "Brausfeld" 3005
expect_not_installed Muster  # stock number 0
echo "complete installation: ok"
