#!/bin/bash
# An answer file recorded through the real pages (/SAVEINF, a folder chosen in the folder
# dialog, two stocks ticked) and replayed with /LOADINF /VERYSILENT on a fresh target gives
# the same files and registry; /LOADINF alone opens the pages with those answers.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
key='SOFTWARE\Kelvaro\Version 2.0'
mkdir -p "$E2E_DRIVE_C/Planung"

e2e_flow <<'FLOW'
arguments /SAVEINF=C:\antworten.ini
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
click 1003
browse C:\Planung
window Zielpfad wählen
text 1006 C:\Planung
click 1012
window Installationsart wählen
click 1027
click 1012
window Auswahl der zu installierenden Datenbestände
list-tick 1028 Glasora
list-tick 1028 Brausfeld
click 1012
window Kopiervorgang abgeschlossen
click 1012
exit-code 0
FLOW

[ "$(cat "$E2E_DRIVE_C/antworten.ini")" = "$(printf '[Setup]\r\nDir=C:\\Planung\\Dorv\r\nInPlace=0\r\nType=custom\r\nStocks=Glasora,Brausfeld\r')" ] ||
  e2e_fail "answer file: $(cat -A "$E2E_DRIVE_C/antworten.ini")"
recorded=$(cd "$E2E_DRIVE_C/Planung" && find . -printf '%P %s\n' | sort)
registry() {
  for section in Norholz Glasora Tonhagen Brausfeld Muster; do
    for value in Pfad Herstellername Bestandsnummer; do echo "$section $value $(e2e_registry_value "$key\\$section" $value)"; done
  done
}
recorded_registry=$(registry)
grep -q 'Glasora Pfad REG_SZ C:\\Planung\\Dorv\\Glasora' <<<"$recorded_registry" || e2e_fail "the recording run did not register"

rm -rf "$E2E_DRIVE_C/Planung"
timeout 60 "$WINE" reg delete 'HKLM\SOFTWARE\Kelvaro' /f /reg:32 >/dev/null 2>&1
e2e_expect_no_registry_key 'SOFTWARE\Kelvaro'
e2e_run_setup '/LOADINF=C:\antworten.ini' /VERYSILENT
e2e_expect_code 0 "the replay"
[ "$(cd "$E2E_DRIVE_C/Planung" && find . -printf '%P %s\n' | sort)" = "$recorded" ] || e2e_fail "the replay installed other files"
[ "$(registry)" = "$recorded_registry" ] || e2e_fail "the replay registered otherwise: $(registry)"
echo "e2e: the replay gave the same files and registry"

# The pages with the answers preset; "Abbrechen" leaves everything as it was, and the run,
# started with a switch, ends with 2 (cancelled), as one without questions would.
e2e_flow <<'FLOW'
arguments /LOADINF=C:\antworten.ini
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
text 1006 C:\Planung\Dorv
checked 1045
click 1012
window Installationsart wählen
checked 1027
click 1012
window Auswahl der zu installierenden Datenbestände
list-checked 1028 Glasora
list-checked 1028 Brausfeld
list-unchecked 1028 2
click 2
message Setupvorgang abgebrochen
exit-code 2
FLOW
