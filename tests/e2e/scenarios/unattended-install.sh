#!/bin/bash
# SETUP.EXE without questions: /VERYSILENT installs exactly the named stocks into /DIR, with
# the registry in the 32-bit view, a UTF-8 log appended to and exit code 0; /INPLACE
# registers where the stocks lie; a few bad inputs end with code 1, their log line and
# nothing done.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
key='SOFTWARE\Kelvaro\Version 2.0'
E2E_LOG=$E2E_DRIVE_C/setup.log

e2e_run_setup /VERYSILENT '/DIR=C:\Meine Planung' /stocks=glasora,Brausfeld '/LOG=C:\setup.log'
e2e_expect_code 0 "/VERYSILENT /DIR /STOCKS"
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Glasora" "$E2E_DRIVE_C/Meine Planung/Dorv/Glasora"
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Brausfeld" "$E2E_DRIVE_C/Meine Planung/Dorv/Brausfeld"
cmp -s "$E2E_MEDIUM/Dorv/Dorv_cbp.mdw" "$E2E_DRIVE_C/Meine Planung/Dorv/Dorv_cbp.mdw" || e2e_fail "no database file"
[ "$(ls "$E2E_DRIVE_C/Meine Planung/Dorv" | tr '\n' ' ')" = "Brausfeld Dorv_cbp.mdw Glasora " ] ||
  e2e_fail "other stocks were copied: $(ls "$E2E_DRIVE_C/Meine Planung/Dorv")"
e2e_expect_registry "$key\\Glasora" Pfad 'REG_SZ C:\Meine Planung\Dorv\Glasora'
e2e_expect_registry "$key\\Brausfeld" Bestandsnummer 'REG_DWORD 0xbbd'
for section in Norholz Tonhagen Muster; do e2e_expect_no_registry_key "$key\\$section"; done
iconv -f UTF-8 -t UTF-8 "$E2E_LOG" >/dev/null || e2e_fail "the log is not UTF-8"
e2e_log_has 'Setup, Version 1.0, gestartet mit: /VERYSILENT "/DIR=C:\Meine Planung" /stocks=glasora,Brausfeld /LOG=C:\setup.log'
e2e_log_has 'Registry: HKEY_LOCAL_MACHINE\SOFTWARE\Kelvaro\Version 2.0\Glasora: Pfad = "C:\Meine Planung\Dorv\Glasora"'
e2e_log_has 'Ende mit Exitcode 0: installiert oder registriert'
grep -q 'Norholz Küchen' "$E2E_LOG" || e2e_fail "the catalogue line is not in UTF-8"

e2e_run_setup -verysilent -inplace '/LOG=C:\setup.log'
e2e_expect_code 0 "/VERYSILENT /INPLACE"
for section in Norholz Glasora Tonhagen Brausfeld; do
  e2e_expect_registry "$key\\$section" Pfad "REG_SZ D:\\Dorv\\$section"
done
[ "$(grep -c 'gestartet mit' "$E2E_LOG")" = 2 ] || e2e_fail "the log was not appended to"
[ "$(ls "$E2E_DRIVE_C/Meine Planung/Dorv" | tr '\n' ' ')" = "Brausfeld Dorv_cbp.mdw Glasora " ] ||
  e2e_fail "registering in place copied something"

# Bad input: code 1, the problem in the log, nothing done.
timeout 60 "$WINE" reg delete 'HKLM\SOFTWARE\Kelvaro' /f /reg:32 >/dev/null 2>&1
rm -rf "$E2E_DRIVE_C/Meine Planung"
while IFS='#' read -r args expected; do
  read -r -a argv <<<"$args"
  e2e_run_setup "${argv[@]}" '/LOG=C:\setup.log'
  e2e_expect_code 1 "$args"
  e2e_log_has "$expected"
  [ "$(e2e_log_texts | tail -1)" = 'Ende mit Exitcode 1: konnte nicht beginnen' ] || e2e_fail "last log line ($args)"
done <<'TABLE'
/VERYSILENT /FROBNICATE#Fehler: Unbekannter Schalter: /FROBNICATE
/VERYSILENT /DIR#Fehler: Dem Schalter /DIR fehlt sein Wert.
/VERYSILENT /STOCKS=Muster#Meldung: Der Datenbestand "Muster" wird nicht angeboten (Bestandsnummer 0).
/VERYSILENT /TYPE=alles#Fehler: /TYPE erwartet complete oder custom, nicht "alles".
/VERYSILENT /DIR=C:\x /INPLACE#Fehler: /DIR und /INPLACE schließen sich aus.
/VERYSILENT /LOADINF=C:\fehlt.ini#Fehler: Die Antwortdatei "C:\fehlt.ini" ist nicht vorhanden.
TABLE
e2e_run_setup /VERYSILENT '/LOG=C:\fehlt\setup.log'
e2e_expect_code 1 "/LOG into a missing folder"
e2e_expect_missing "$E2E_DRIVE_C/Dorv"
e2e_expect_missing "$E2E_DRIVE_C/fehlt"
e2e_expect_no_registry_key 'SOFTWARE\Kelvaro'

# /? shows the switches and exit codes in a message box.
e2e_flow <<'FLOW'
arguments /?
launch D:\SETUP.EXE
window SETUP
click 1
exit-code 0
FLOW
