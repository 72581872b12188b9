#!/bin/bash
# "< &Zurück" from every page that offers it, and forward again, with what each page keeps:
# the target-path page keeps its mode and path while the pages after it run, but a new
# opening from the welcome page starts again with "Auf Festplatte installieren"; the
# install-type page shows the last choice; the selection page, opened anew, starts with
# every box empty and "78 K". Only the stock ticked last is installed.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
mkdir "$E2E_DRIVE_C/Planung" || e2e_fail "cannot make C:\\Planung"
root='C:\'
glasora=$(e2e_stock_k "$E2E_MEDIUM/Dorv/Glasora")

e2e_flow <<FLOW
launch D:\SETUP.EXE
window Willkommen
disabled 1013
click 1012
window Zielpfad wählen
click 1044
disabled 1003
click 1013
window Willkommen
gone Zielpfad wählen
click 1012
window Zielpfad wählen
checked 1045
unchecked 1044
enabled 1003
enabled 1006
enabled 1021
enabled 1046
text 1006 $root
click 1003
browse C:\Planung
window Zielpfad wählen
click 1044
click 1012
window Installationsart wählen
checked 1026
click 1027
click 1013
window Zielpfad wählen
gone Installationsart wählen
checked 1044
unchecked 1045
disabled 1003
disabled 1006
disabled 1021
disabled 1046
text 1006 C:\Planung
click 1045
enabled 1003
click 1012
window Installationsart wählen
checked 1027
unchecked 1026
click 1012
window Auswahl der zu installierenden Datenbestände
list-tick 1028 Glasora
text 1030 $((78 + glasora)) K
click 1013
window Installationsart wählen
gone Auswahl der zu installierenden Datenbestände
checked 1027
click 1012
window Auswahl der zu installierenden Datenbestände
list-count 1028 4
list-unchecked 1028 Glasora
text 1030 78 K
list-tick 1028 Brausfeld
click 1012
window Kopiervorgang abgeschlossen
click 1012
exit
FLOW

key='SOFTWARE\Kelvaro\Version 2.0'
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Brausfeld" "$E2E_DRIVE_C/Planung/Dorv/Brausfeld"
e2e_expect_registry "$key\\Brausfeld" Pfad 'REG_SZ C:\Planung\Dorv\Brausfeld'
e2e_expect_missing "$E2E_DRIVE_C/Planung/Dorv/Glasora"
e2e_expect_no_registry_key "$key\\Glasora"
