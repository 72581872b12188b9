#!/bin/bash
# SETUP.EXE installs a new edition whose folder of one stock holds no file: the installed
# files of that stock, and its key, stay, the log names the folder and the run ends with 4.
# Then a file that became a folder and a folder that became a file: the old entries make
# room, the installation equals the new medium, and a rerun copies nothing.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
E2E_LOG=$E2E_DRIVE_C/setup.log
files_of() { (cd "$1" && find . -type f | sort); }

NORHOLZ=$E2E_DRIVE_C/Planung/Dorv/Norholz
e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora,Norholz '/LOG=C:\setup.log'
e2e_expect_code 0 "first edition"
installed=$(files_of "$NORHOLZ")
rm -r "$E2E_MEDIUM/Dorv/Norholz"/*
e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora,Norholz '/LOG=C:\setup.log'
e2e_expect_code 4 "new edition with a stock's folder emptied"
[ "$(files_of "$NORHOLZ")" = "$installed" ] || e2e_fail "installed files went: $(files_of "$NORHOLZ")"
e2e_expect_registry 'SOFTWARE\Kelvaro\Version 2.0\Norholz' Pfad 'REG_SZ C:\Planung\Dorv\Norholz'
e2e_log_texts | grep -q '^Meldung: Der Ordner "D:\\Dorv\\Norholz" enth.* auf dem Medium keine Datei\.' ||
  e2e_fail "the log does not name the emptied folder"
e2e_log_has 'Nicht kopiert: D:\Dorv\Norholz'
e2e_log_texts | grep -q '^Entfernt' && e2e_fail "something was removed"

# Two entries of Glasora change their kind.
GLASORA=$E2E_DRIVE_C/Planung/Dorv/Glasora
rm "$E2E_MEDIUM/Dorv/Glasora/Texturen/weiss.bmp"
mkdir "$E2E_MEDIUM/Dorv/Glasora/Texturen/weiss.bmp"
printf 'jetzt ein Ordner\r\n' >"$E2E_MEDIUM/Dorv/Glasora/Texturen/weiss.bmp/inhalt.dat"
rm -r "$E2E_MEDIUM/Dorv/Glasora/Sanitaer/WC"
printf 'jetzt eine Datei\r\n' >"$E2E_MEDIUM/Dorv/Glasora/Sanitaer/WC"
e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora '/LOG=C:\setup.log'
e2e_expect_code 0 "new edition with changed kinds"
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Glasora" "$GLASORA"
e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora '/LOG=C:\setup.log'
e2e_expect_code 0 "rerun after the change of kinds"
e2e_log_texts | grep '^Bestand Glasora:' | tail -1 | grep -q '^Bestand Glasora: 0 Dateien kopiert, 4 ' ||
  e2e_fail "the rerun: $(e2e_log_texts | grep '^Bestand Glasora:' | tail -1)"
echo "e2e: new-edition-view passed"
