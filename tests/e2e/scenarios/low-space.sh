#!/bin/bash
# A drive with too little room (a Setup32.dll that reports "10 K frei"): the copy page shows
# the free space and the space needed, refuses with its message and goes back, for the
# complete choice to the install-type page and for a custom one to the selection page, which
# keeps its tick and total.
# Nothing is copied and nothing registered.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
[ -f "$E2E_BUILD/lowspace/Setup32.dll" ] || e2e_fail "$E2E_BUILD/lowspace/Setup32.dll is missing"
cp "$E2E_BUILD/lowspace/Setup32.dll" "$E2E_MEDIUM/Setup32.dll" || e2e_fail "cannot put the test library on the medium"
glasora=$(e2e_stock_k "$E2E_MEDIUM/Dorv/Glasora")
needed=78
for section in Norholz Glasora Tonhagen Brausfeld; do
  needed=$((needed + $(e2e_stock_k "$E2E_MEDIUM/Dorv/$section")))
done

e2e_flow <<FLOW
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
click 1012
window Installationsart wählen
checked 1026
click 1012
window Kopiervorgang läuft
text 1031 Freier Festplattenspeicher: 10 K
text 1030 Größe der zu installierenden Files: $needed K
message "Der Festplattenplatz reicht nicht zum Kopieren!\nBitte überprüfen Sie Ihre Angaben!"
window Installationsart wählen
gone Kopiervorgang läuft
checked 1026
click 1027
click 1012
window Auswahl der zu installierenden Datenbestände
text 1031 10 K frei
list-tick 1028 Glasora
click 1012
window Kopiervorgang läuft
text 1030 Größe der zu installierenden Files: $((78 + glasora)) K
message "Der Festplattenplatz reicht nicht zum Kopieren!\nBitte überprüfen Sie Ihre Angaben!"
window Auswahl der zu installierenden Datenbestände
list-checked 1028 Glasora
text 1030 $((78 + glasora)) K
click 2
message Setupvorgang abgebrochen
exit
FLOW

e2e_expect_missing "$E2E_DRIVE_C/Dorv"
e2e_expect_no_registry_key 'SOFTWARE\Kelvaro'
