#!/bin/bash
# SETUP.EXE installs a new edition of a stock over the old one: files unchanged on both
# sides are left as they are, changed and new ones copied, dropped ones removed, a file the
# user added stays; the log says how many files were in flight and why, and how many were
# copied, left and removed. /ALL copies everything again.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
E2E_LOG=$E2E_DRIVE_C/setup.log
TARGET=$E2E_DRIVE_C/Planung/Dorv/Glasora

e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora '/LOG=C:\setup.log'
e2e_expect_code 0 "first edition"
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Glasora" "$TARGET"
e2e_log_has 'Bestand Glasora: 4 Dateien kopiert, 0 unverändert gelassen, 0 entfernt'
e2e_log_texts | grep -q '^Dateien zugleich in Arbeit: [148] (' || e2e_fail "the log does not say how many files are in flight"
[ "$(stat -c %Y "$E2E_MEDIUM/Dorv/Glasora/Texturen/weiss.bmp")" = "$(stat -c %Y "$TARGET/Texturen/weiss.bmp")" ] ||
  e2e_fail "the copy did not keep the modification time"

# The second edition: one file changed, one new, one dropped; the user added a file.
printf 'zweite Ausgabe\r\n' >"$E2E_MEDIUM/Dorv/Glasora/Sanitaer/Waschtisch/wt60.dat"
touch -d '+1 minute' "$E2E_MEDIUM/Dorv/Glasora/Sanitaer/Waschtisch/wt60.dat"
printf 'neu\r\n' >"$E2E_MEDIUM/Dorv/Glasora/Texturen/neu.bmp"
rm "$E2E_MEDIUM/Dorv/Glasora/Sanitaer/WC/wand_wc.dat"
printf 'eigene Notiz\r\n' >"$TARGET/notiz.txt"
kept=$(stat -c %i "$TARGET/Texturen/weiss.bmp")

e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora /THREADS=4 '/LOG=C:\setup.log'
e2e_expect_code 0 "second edition"
e2e_log_has 'Dateien zugleich in Arbeit: 4 (vom Aufruf vorgegeben)'
e2e_log_has 'Bestand Glasora: 2 Dateien kopiert, 2 unverändert gelassen, 1 entfernt'
e2e_log_has 'Entfernt (nicht mehr auf dem Medium): C:\Planung\Dorv\Glasora\Sanitaer\WC\wand_wc.dat'
[ "$(stat -c %i "$TARGET/Texturen/weiss.bmp")" = "$kept" ] || e2e_fail "an unchanged file was written again"
differences=$(diff -rq "$E2E_MEDIUM/Dorv/Glasora" "$TARGET")
[ "$differences" = "Only in $TARGET: notiz.txt" ] || e2e_fail "installation and new medium differ: $differences"
e2e_expect_registry 'SOFTWARE\Kelvaro\Version 2.0\Glasora' Pfad 'REG_SZ C:\Planung\Dorv\Glasora'

# /ALL copies every file again.
e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora /ALL '/LOG=C:\setup.log'
e2e_expect_code 0 "/ALL"
[ "$(e2e_log_texts | grep '^Bestand Glasora:' | tail -1)" = 'Bestand Glasora: 4 Dateien kopiert, 0 unverändert gelassen, 0 entfernt' ] ||
  e2e_fail "/ALL: $(e2e_log_texts | grep '^Bestand Glasora:' | tail -1)"

e2e_run_setup /VERYSILENT /THREADS=65 '/LOG=C:\setup.log'
e2e_expect_code 1 "/THREADS=65"
e2e_log_has 'Fehler: /THREADS erwartet eine Zahl von 1 bis 64, nicht "65".'
echo "e2e: new-edition passed"
