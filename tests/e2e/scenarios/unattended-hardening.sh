#!/bin/bash
# SETUP.EXE pointed at what it must not use: a folder or a device as log or answer file, a
# file that is no answer file as /SAVEINF target, a target inside the medium's data or on a
# drive that is not there, a relative target, a switch given twice. Each ends with code 1
# and its reason before anything is installed; an earlier answer file is replaced whole;
# the target-path page refuses the medium's data with its message.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
E2E_LOG=$E2E_DRIVE_C/setup.log

expect_nothing_installed() {
  e2e_expect_missing "$E2E_DRIVE_C/Dorv"
  e2e_expect_no_registry_key 'SOFTWARE\Kelvaro'
}

mkdir -p "$E2E_DRIVE_C/Ordner"
printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro]\r\n' >"$E2E_DRIVE_C/export.reg"
cp "$E2E_DRIVE_C/export.reg" "$E2E_DRIVE_C/export.before"
not_a_file='ist keine Datei, sondern ein Ordner, ein Gerät oder eine Pipe.'
in_medium='Meldung: Der gewählte Pfad liegt im Ordner Dorv des Mediums oder enthält ihn. / Bitte wählen Sie einen anderen Pfad.'
while IFS='#' read -r args expected; do
  read -r -a argv <<<"$args"
  rm -f "$E2E_LOG"
  e2e_run_setup "${argv[@]}" '/LOG=C:\setup.log'
  e2e_expect_code 1 "$args"
  e2e_log_has "$expected"
  [ "$(e2e_log_texts | tail -1)" = 'Ende mit Exitcode 1: konnte nicht beginnen' ] || e2e_fail "last log line ($args)"
  expect_nothing_installed
done <<TABLE
/VERYSILENT /SAVEINF=C:\\export.reg#Fehler: Die Datei "C:\\export.reg" ist keine Antwortdatei und wird nicht überschrieben.
/VERYSILENT /SAVEINF=C:\\Ordner#Fehler: Die Antwortdatei "C:\\Ordner" $not_a_file
/VERYSILENT /LOADINF=C:\\Ordner#Fehler: Die Antwortdatei "C:\\Ordner" $not_a_file
/VERYSILENT /LOADINF=NUL#Fehler: Die Antwortdatei "\\\\.\\NUL" $not_a_file
/VERYSILENT /DIR=D:\\#$in_medium
/VERYSILENT /DIR=D:\\Dorv\\Glasora#$in_medium
/VERYSILENT /DIR=Q:\\Planung#Meldung: Das Laufwerk "Q:\\" des Zielpfads "Q:\\Planung" ist nicht erreichbar.
/VERYSILENT /DIR=Planung#Meldung: Der Zielpfad "Planung" ist kein vollständiger Pfad. / Bitte geben Sie ihn mit Laufwerk an, etwa C:\\Planung.
/VERYSILENT /DIR=C:\\a /DIR=C:\\b#Fehler: Der Schalter /DIR ist mehrfach angegeben.
TABLE
cmp -s "$E2E_DRIVE_C/export.reg" "$E2E_DRIVE_C/export.before" || e2e_fail "the registry export was overwritten"
[ ! -e "$E2E_MEDIUM/Dorv/Dorv" ] && [ ! -e "$E2E_MEDIUM/Dorv/Glasora/Dorv" ] || e2e_fail "something was copied into the medium"

# A folder or a device as the log: code 1, nothing done.
for target in 'C:\Ordner' 'NUL'; do
  e2e_run_setup /VERYSILENT "/LOG=$target"
  e2e_expect_code 1 "/LOG=$target"
  expect_nothing_installed
done

# An earlier answer file is replaced whole.
printf '[Setup]\r\nInPlace=1\r\n' >"$E2E_DRIVE_C/antworten.ini"
e2e_run_setup /VERYSILENT /STOCKS=Glasora '/SAVEINF=C:\antworten.ini' '/LOG=C:\setup.log'
e2e_expect_code 0 "/SAVEINF over an answer file"
[ "$(cat "$E2E_DRIVE_C/antworten.ini")" = "$(printf '[Setup]\r\nDir=C:\\Dorv\r\nInPlace=0\r\nType=custom\r\nStocks=Glasora\r')" ] ||
  e2e_fail "answer file: $(cat -A "$E2E_DRIVE_C/antworten.ini")"
[ "$(ls "$E2E_DRIVE_C" | grep -vc -e '^antworten.ini$' -e '^Dorv$' -e '^Ordner$' -e '^setup.log$' -e '^export' -e '^users$' -e '^windows$' -e '^Program' -e '^ProgramData$')" = 0 ] ||
  e2e_fail "something was left beside the answer file: $(ls "$E2E_DRIVE_C")"

# The target-path page refuses the medium's own data with its message and stays.
e2e_flow <<'FLOW'
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
click 1003
browse D:\Dorv\Glasora
window Zielpfad wählen
text 1006 D:\Dorv\Glasora
click 1012
message "Der gewählte Pfad liegt im Ordner Dorv des Mediums oder enthält ihn.\nBitte wählen Sie einen anderen Pfad."
window Zielpfad wählen
click 2
message Setupvorgang abgebrochen
exit-code 0
FLOW
[ ! -e "$E2E_MEDIUM/Dorv/Glasora/Dorv" ] || e2e_fail "the page let the copy into the medium"
