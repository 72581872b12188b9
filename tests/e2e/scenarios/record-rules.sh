#!/bin/bash
# Remove and repair with SETUP.EXE act only on what the stock's record proves: a stock
# registered in place from D: is removed with the program on E:, another drive letter for
# the same folder: the key goes, every file stays, exit 0. An installed stock whose "Pfad"
# was changed to another folder: /REPAIR writes nothing there and ends with 4.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
key='SOFTWARE\Kelvaro\Version 2.0'
E2E_LOG=$E2E_DRIVE_C/regeln.log
records=$E2E_DRIVE_C/ProgramData/Kelvaro/Dateilisten

state_of() { (cd "$1" && find . -printf '%p %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }

wine_env_map_drive e "$E2E_MEDIUM" || e2e_fail "cannot map drive E:"
e2e_run_setup /VERYSILENT /INPLACE /STOCKS=Glasora
e2e_expect_code 0 "register Glasora in place from D:"
e2e_expect_registry "$key\\Glasora" Pfad 'REG_SZ D:\Dorv\Glasora'
grep -qxF $'Art=am Ort registriert\r' "$records/Glasora.txt" || e2e_fail "no in-place record of Glasora"

medium_before=$(state_of "$E2E_MEDIUM")
(cd "$E2E_MEDIUM" && timeout 120 "$WINE" 'E:\SETUP.EXE' /VERYSILENT /REMOVE /STOCKS=Glasora '/LOG=C:\regeln.log' >/dev/null 2>&1)
code=$?
e2e_expect_code 0 "/REMOVE from E: of the stock registered in place on D:"
e2e_expect_no_registry_key "$key\\Glasora"
[ "$medium_before" = "$(state_of "$E2E_MEDIUM")" ] || e2e_fail "the medium was changed"
e2e_expect_missing "$records/Glasora.txt"

# An installation whose "Pfad" now names another folder, in which the repair would write.
e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora
e2e_expect_code 0 "install Glasora"
mkdir -p "$E2E_DRIVE_C/Fremd/Glasora"
cp -r "$E2E_MEDIUM/Dorv/Glasora/." "$E2E_DRIVE_C/Fremd/Glasora/"
echo "neuer als das Medium" >"$E2E_DRIVE_C/Fremd/Glasora/Texturen/weiss.bmp"
rm "$E2E_DRIVE_C/Fremd/Glasora/Sanitaer/WC/"*
timeout 60 "$WINE" reg add "HKLM\\$key\\Glasora" /v Pfad /t REG_SZ /d 'C:\Fremd\Glasora' /f /reg:32 >/dev/null 2>&1 ||
  e2e_fail "cannot change Pfad"
e2e_expect_registry "$key\\Glasora" Pfad 'REG_SZ C:\Fremd\Glasora'
elsewhere_before=$(state_of "$E2E_DRIVE_C/Fremd")
e2e_run_setup /REPAIR /VERYSILENT /STOCKS=Glasora '/LOG=C:\regeln.log'
e2e_expect_code 4 "/REPAIR with Pfad at another folder"
[ "$elsewhere_before" = "$(state_of "$E2E_DRIVE_C/Fremd")" ] || e2e_fail "/REPAIR wrote into the other folder"
e2e_expect_missing "$E2E_DRIVE_C/Dorv_cbp.mdw"
e2e_log_texts | grep -q '^Bestand Glasora: Regel "nur der bei der Installation verzeichnete Ordner": C:\\Fremd\\Glasora ist nicht der Ordner C:\\Planung\\Dorv\\Glasora der Installation; nichts geschrieben$' ||
  e2e_fail "the log does not name the rule: $(e2e_log_texts | tail -5)"
echo "e2e: PASSED"
