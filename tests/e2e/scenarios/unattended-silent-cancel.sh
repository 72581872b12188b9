#!/bin/bash
# /SILENT shows the copy page alone, and its "Abbrechen" stops the copy after the file in
# hand: exit code 2, the copy's message in the log instead of a box, whole files only,
# nothing registered.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
e2e_add_big_stock 3000
E2E_LOG=$E2E_DRIVE_C/cancel.log

e2e_flow <<'FLOW'
arguments /SILENT /STOCKS=Gross,Glasora /LOG=C:\cancel.log
launch D:\SETUP.EXE
window Kopiervorgang läuft
no-window Willkommen
no-window Zielpfad wählen
no-window Installationsart wählen
no-window Auswahl der zu installierenden Datenbestände
disabled 1012
click 2
exit-code 2
FLOW

e2e_log_has 'Meldung: Kopiervorgang abgebrochen'
e2e_log_has 'Kopieren abgebrochen auf Wunsch'
e2e_log_has 'Ende mit Exitcode 2: abgebrochen oder nichts zu installieren'
e2e_expect_no_registry_key 'SOFTWARE\Kelvaro'
e2e_expect_missing "$E2E_DRIVE_C/Dorv/Glasora"
copied=$(cd "$E2E_DRIVE_C/Dorv/Gross" && find . -type f | wc -l)
[ "$copied" -lt 3000 ] || e2e_fail "the copy was not stopped"
(cd "$E2E_DRIVE_C/Dorv/Gross" && find . -type f) | while read -r file; do
  cmp -s "$E2E_MEDIUM/Dorv/Gross/$file" "$E2E_DRIVE_C/Dorv/Gross/$file" || e2e_fail "$file is not whole"
done || exit 1
echo "e2e: the copy stopped after $copied of 3000 files"

# Left alone, /SILENT installs and ends with 0; the pages after the copy page stay unseen.
e2e_run_setup /SILENT '/DIR=C:\Still' /STOCKS=Glasora
e2e_expect_code 0 "/SILENT left alone"
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Glasora" "$E2E_DRIVE_C/Still/Dorv/Glasora"
e2e_expect_registry 'SOFTWARE\Kelvaro\Version 2.0\Glasora' Pfad 'REG_SZ C:\Still\Dorv\Glasora'
