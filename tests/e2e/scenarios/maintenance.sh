#!/bin/bash
# Looking after installed stocks with SETUP.EXE: two stocks installed silently, /VERIFY
# finds nothing, then a changed byte and a deleted file; /REPAIR mends both; /REMOVE takes
# one stock's key (32-bit view) and files but keeps a file the user added; /STATUS lists
# what is left, in the log and in a message box.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
key='SOFTWARE\Kelvaro\Version 2.0'
E2E_LOG=$E2E_DRIVE_C/pflege.log
target=$E2E_DRIVE_C/Planung/Dorv

e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora,Norholz
e2e_expect_code 0 "install two stocks"
e2e_expect_registry "$key\\Glasora" Pfad 'REG_SZ C:\Planung\Dorv\Glasora'
# The record of the installed files, in the common application data folder.
list=$E2E_DRIVE_C/ProgramData/Kelvaro/Dateilisten/Glasora.txt
grep -qxF $'Ordner=C:\\Planung\\Dorv\\Glasora\r' "$list" || e2e_fail "no file list of Glasora in $list"
[ "$(grep -c '^Datei=' "$list")" = 4 ] || e2e_fail "the file list of Glasora does not name its 4 files"

e2e_run_setup /VERIFY /VERYSILENT '/LOG=C:\pflege.log'
e2e_expect_code 0 "/VERIFY of a fresh installation"
e2e_log_has 'Ende mit Exitcode 0: alles in Ordnung'

printf 'X' | dd of="$target/Glasora/Texturen/weiss.bmp" bs=1 seek=3 conv=notrunc 2>/dev/null
rm "$target/Norholz/Kataloge/Oberschraenke.dat"
e2e_run_setup /VERIFY /VERYSILENT '/LOG=C:\pflege.log'
e2e_expect_code 7 "/VERIFY after damage"
e2e_log_has 'Bestand Glasora: C:\Planung\Dorv\Glasora\Texturen\weiss.bmp anderer Inhalt'
e2e_log_has 'Bestand Norholz: C:\Planung\Dorv\Norholz\Kataloge\Oberschraenke.dat fehlt'

e2e_run_setup /REPAIR /VERYSILENT '/LOG=C:\pflege.log'
e2e_expect_code 0 "/REPAIR"
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Glasora" "$target/Glasora"
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Norholz" "$target/Norholz"
e2e_run_setup /VERIFY /VERYSILENT '/LOG=C:\pflege.log'
e2e_expect_code 0 "/VERIFY after /REPAIR"

echo "meine Notiz" >"$target/Glasora/Sanitaer/notiz.txt"
e2e_run_setup /VERYSILENT /REMOVE /STOCKS=Glasora '/LOG=C:\pflege.log'
e2e_expect_code 4 "/REMOVE with a file the user added"
e2e_expect_no_registry_key "$key\\Glasora"
e2e_expect_missing "$list"
[ "$(cd "$target/Glasora" && find . -type f)" = "./Sanitaer/notiz.txt" ] ||
  e2e_fail "left in Glasora: $(cd "$target/Glasora" && find . -type f)"
e2e_log_has 'Bleibt: Sanitaer\notiz.txt (nicht von der Installation oder seitdem geändert)'
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Norholz" "$target/Norholz"
e2e_expect_registry "$key\\Norholz" Pfad 'REG_SZ C:\Planung\Dorv\Norholz'
cmp -s "$E2E_MEDIUM/Dorv/Dorv_cbp.mdw" "$target/Dorv_cbp.mdw" || e2e_fail "the database file went with Glasora"

e2e_run_setup /STATUS /VERYSILENT '/LOG=C:\pflege.log'
e2e_expect_code 0 "/STATUS"
e2e_log_has 'Norholz Norholz Küchen 1017 C:\Planung\Dorv\Norholz Ordner vorhanden gleiche Bestandsnummer'
if e2e_log_texts | grep -q '^Glasora '; then e2e_fail "/STATUS still lists Glasora"; fi

# Without /VERYSILENT the verify runs on the copy page and ends with its message; the
# status table shows in a message box.
e2e_flow <<'FLOW'
arguments /VERIFY
launch D:\SETUP.EXE
window SETUP
click 1
exit-code 0
FLOW
e2e_flow <<'FLOW'
arguments /STATUS
launch D:\SETUP.EXE
window SETUP
click 1
exit-code 0
FLOW
echo "e2e: PASSED"
