#!/bin/bash
# SETUP.EXE verifies without the medium: the record keeps a fingerprint of every installed
# file; /VERIFY /AGAINSTRECORD finds a file edited with its size and time kept (exit 7,
# named, the log says it compared with the record), and so does /VERIFY with no Setup.ini
# beside the program; /REMOVE keeps that file.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
log=$E2E_DRIVE_C/pruefung.log
target=$E2E_DRIVE_C/Planung/Dorv

run_setup() {
  (cd "$E2E_MEDIUM" && timeout 120 "$WINE" 'D:\SETUP.EXE' "$@" >/dev/null 2>&1)
  code=$?
}
expect_code() { [ "$code" = "$1" ] || e2e_fail "exit code $code, expected $1 ($2)"; echo "e2e: exit code $1 ($2)"; }
log_has() { cut -c21- "$log" | tr -d '\r' | grep -qxF -- "$1" || e2e_fail "the log lacks: $1"; }

run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora
expect_code 0 "install"
list=$E2E_DRIVE_C/ProgramData/Kelvaro/Dateilisten/Glasora.txt
[ "$(grep -c $'^Datei=[0-9]*\t[0-9]*\txxh3:[0-9a-f]\{32\}\t' "$list")" = 4 ] ||
  e2e_fail "the record of Glasora keeps no fingerprint of its 4 files"

run_setup /VERIFY /AGAINSTRECORD /VERYSILENT '/LOG=C:\pruefung.log'
expect_code 0 "/VERIFY /AGAINSTRECORD of a fresh installation"
cut -c21- "$log" | tr -d '\r' | grep -q '^Prüfe Bestand Glasora in C:\\Planung\\Dorv\\Glasora gegen seine Dateiliste vom .*nicht gegen ein Medium' ||
  e2e_fail "the log does not say it compared with the record"

edited=$target/Glasora/Texturen/weiss.bmp
cp -p "$edited" "$E2E_DRIVE_C/alt.bmp"
printf 'Y' | dd of="$edited" bs=1 seek=0 conv=notrunc 2>/dev/null
touch -r "$E2E_DRIVE_C/alt.bmp" "$edited"
cmp -s "$edited" "$E2E_DRIVE_C/alt.bmp" && e2e_fail "the edit changed nothing"
run_setup /VERIFY /AGAINSTRECORD /VERYSILENT '/LOG=C:\pruefung.log'
expect_code 7 "/VERIFY /AGAINSTRECORD after an edit that kept size and time"
log_has 'Bestand Glasora: C:\Planung\Dorv\Glasora\Texturen\weiss.bmp anderer Inhalt'

mv "$E2E_MEDIUM/Setup.ini" "$E2E_MEDIUM/Setup.ini.weg"
run_setup /VERIFY /VERYSILENT '/LOG=C:\pruefung.log'
expect_code 7 "/VERIFY without the medium"
log_has 'Bestand Glasora: C:\Planung\Dorv\Glasora\Texturen\weiss.bmp anderer Inhalt'
mv "$E2E_MEDIUM/Setup.ini.weg" "$E2E_MEDIUM/Setup.ini"

run_setup /VERYSILENT /REMOVE /STOCKS=Glasora '/LOG=C:\pruefung.log'
expect_code 4 "/REMOVE with the edited file"
[ "$(cd "$target/Glasora" && find . -type f)" = "./Texturen/weiss.bmp" ] ||
  e2e_fail "left in Glasora: $(cd "$target/Glasora" && find . -type f)"
log_has 'Bleibt: Texturen\weiss.bmp (Inhalt seit der Installation geändert)'
echo "e2e: PASSED"
