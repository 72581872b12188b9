#!/bin/bash
# SETUP.EXE verifies without the medium: the record keeps a fingerprint of every installed
# file; /VERIFY /AGAINSTRECORD finds a file edited with its size and time kept (exit 7,
# named, the log says it compared with the record), and so does /VERIFY with no Setup.ini
# beside the program; /REMOVE keeps that file.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
E2E_LOG=$E2E_DRIVE_C/pruefung.log
target=$E2E_DRIVE_C/Planung/Dorv

e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora
e2e_expect_code 0 "install"
list=$E2E_DRIVE_C/ProgramData/Kelvaro/Dateilisten/Glasora.txt
[ "$(grep -c $'^Datei=[0-9]*\t[0-9]*\txxh3:[0-9a-f]\{32\}\t' "$list")" = 4 ] ||
  e2e_fail "the record of Glasora keeps no fingerprint of its 4 files"

e2e_run_setup /VERIFY /AGAINSTRECORD /VERYSILENT '/LOG=C:\pruefung.log'
e2e_expect_code 0 "/VERIFY /AGAINSTRECORD of a fresh installation"
e2e_log_texts | grep -q '^Prüfe Bestand Glasora in C:\\Planung\\Dorv\\Glasora gegen seine Dateiliste vom .*nicht gegen ein Medium' ||
  e2e_fail "the log does not say it compared with the record"

edited=$target/Glasora/Texturen/weiss.bmp
cp -p "$edited" "$E2E_DRIVE_C/alt.bmp"
printf 'Y' | dd of="$edited" bs=1 seek=0 conv=notrunc 2>/dev/null
touch -r "$E2E_DRIVE_C/alt.bmp" "$edited"
cmp -s "$edited" "$E2E_DRIVE_C/alt.bmp" && e2e_fail "the edit changed nothing"
e2e_run_setup /VERIFY /AGAINSTRECORD /VERYSILENT '/LOG=C:\pruefung.log'
e2e_expect_code 7 "/VERIFY /AGAINSTRECORD after an edit that kept size and time"
e2e_log_has 'Bestand Glasora: C:\Planung\Dorv\Glasora\Texturen\weiss.bmp anderer Inhalt'

mv "$E2E_MEDIUM/Setup.ini" "$E2E_MEDIUM/Setup.ini.weg"
e2e_run_setup /VERIFY /VERYSILENT '/LOG=C:\pruefung.log'
e2e_expect_code 7 "/VERIFY without the medium"
e2e_log_has 'Bestand Glasora: C:\Planung\Dorv\Glasora\Texturen\weiss.bmp anderer Inhalt'
mv "$E2E_MEDIUM/Setup.ini.weg" "$E2E_MEDIUM/Setup.ini"

e2e_run_setup /VERYSILENT /REMOVE /STOCKS=Glasora '/LOG=C:\pruefung.log'
e2e_expect_code 4 "/REMOVE with the edited file"
[ "$(cd "$target/Glasora" && find . -type f)" = "./Texturen/weiss.bmp" ] ||
  e2e_fail "left in Glasora: $(cd "$target/Glasora" && find . -type f)"
e2e_log_has 'Bleibt: Texturen\weiss.bmp (Inhalt seit der Installation geändert)'
echo "e2e: PASSED"
