#!/bin/bash
# A new edition over the stock's own installation keeps a user's file that stands where it
# puts a new one: the user's file is renamed to "<name>.benutzer" beside it (never over
# another file), the new file takes its place, and the log names both. A first installation
# over a folder without a record replaces what stands there.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
E2E_LOG=$E2E_DRIVE_C/setup.log
TARGET=$E2E_DRIVE_C/Planung/Dorv/Glasora

# A first installation over a folder without a record replaces the file.
mkdir -p "$TARGET/Texturen"
printf 'vorher\r\n' >"$TARGET/Texturen/weiss.bmp"
e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora '/LOG=C:\setup.log'
e2e_expect_code 0 "first installation"
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Glasora" "$TARGET"

# The user adds a file that the next edition brings too; a kept name is taken already.
printf 'eigene Notiz\r\n' >"$TARGET/Texturen/notiz.dat"
printf 'alte Notiz\r\n' >"$TARGET/Texturen/notiz.dat.benutzer"
printf 'neue Notiz\r\n' >"$E2E_MEDIUM/Dorv/Glasora/Texturen/notiz.dat"
e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora '/LOG=C:\setup.log'
e2e_expect_code 0 "new edition"
cmp -s "$E2E_MEDIUM/Dorv/Glasora/Texturen/notiz.dat" "$TARGET/Texturen/notiz.dat" || e2e_fail "the new file is not in place"
[ "$(cat "$TARGET/Texturen/notiz.dat.benutzer2")" = $'eigene Notiz\r' ] || e2e_fail "the user's file was not kept"
[ "$(cat "$TARGET/Texturen/notiz.dat.benutzer")" = $'alte Notiz\r' ] || e2e_fail "an earlier kept file was overwritten"
e2e_log_has 'Datei des Benutzers behalten als C:\Planung\Dorv\Glasora\Texturen\notiz.dat.benutzer2; an ihrer Stelle die neue: C:\Planung\Dorv\Glasora\Texturen\notiz.dat'

# The kept files are the user's: a removal leaves them.
e2e_run_setup /REMOVE /STOCKS=Glasora /VERYSILENT '/LOG=C:\setup.log'
[ -f "$TARGET/Texturen/notiz.dat.benutzer2" ] || e2e_fail "the removal deleted the user's kept file"
e2e_expect_missing "$TARGET/Texturen/notiz.dat"
echo "e2e: users-file passed"
