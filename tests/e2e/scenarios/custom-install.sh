#!/bin/bash
# A custom installation onto C:\ through every page: the target chosen in the folder dialog,
# two stocks ticked in the list (a tick and an untick of a third leave the total as it was),
# with each row's size and the running total checked, the copy, the finish page. Afterwards
# the two stocks and the database file are on C:\Dorv and registered in the 32-bit registry
# view; the unticked stock is neither. The program ends without a message.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
root='C:\'
keramag=$(e2e_stock_k "$E2E_MEDIUM/Dorv/Keramag")
nobilia=$(e2e_stock_k "$E2E_MEDIUM/Dorv/Nobilia")
villeroy=$(e2e_stock_k "$E2E_MEDIUM/Dorv/Villeroy")

e2e_flow <<FLOW
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
hidden Willkommen
checked 1045
unchecked 1044
text 1006 $root
click 1003
browse-status $root
browse $root
window Zielpfad wählen
text 1006 $root
click 1012
window Installationsart wählen
hidden Zielpfad wählen
checked 1026
click 1027
click 1012
window Auswahl der zu installierenden Datenbestände
list-count 1028 4
list-text 1028 0 0 Hansgrohe
list-text 1028 1 0 Keramag
list-text 1028 2 0 Nobilia Küchen
list-text 1028 3 0 Villeroy & Boch
list-text 1028 Keramag 1 $keramag K
list-text 1028 "Nobilia Küchen" 1 $nobilia K
text 1030 78 K
list-unchecked 1028 Keramag
list-tick 1028 Keramag
list-checked 1028 Keramag
text 1030 $((78 + keramag)) K
list-selected-count 1028 0
list-untick 1028 Keramag
list-unchecked 1028 Keramag
text 1030 78 K
list-tick 1028 Nobilia Küchen
text 1030 $((78 + nobilia)) K
list-tick 1028 Villeroy & Boch
text 1030 $((78 + nobilia + villeroy)) K
click 1012
window Kopiervorgang abgeschlossen
disabled 1013
disabled 2
click 1012
# A message box showing now would keep the program from ending: no "Setupvorgang abgebrochen".
exit
FLOW

cmp "$E2E_MEDIUM/Dorv/Dorv_cbp.mdw" "$E2E_DRIVE_C/Dorv/Dorv_cbp.mdw" || e2e_fail "the database file was not copied"
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Nobilia" "$E2E_DRIVE_C/Dorv/Nobilia"
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Villeroy" "$E2E_DRIVE_C/Dorv/Villeroy"
e2e_expect_missing "$E2E_DRIVE_C/Dorv/Keramag"

key='SOFTWARE\Kelvaro\Version 2.0'
e2e_expect_registry "$key\\Nobilia" Pfad 'REG_SZ C:\Dorv\Nobilia'
e2e_expect_registry "$key\\Nobilia" Herstellername 'REG_SZ Nobilia Küchen'
e2e_expect_registry "$key\\Nobilia" Bestandsnummer 'REG_DWORD 0x3f9'
e2e_expect_registry "$key\\Villeroy" Pfad 'REG_SZ C:\Dorv\Villeroy'
e2e_expect_registry "$key\\Villeroy" Herstellername 'REG_SZ Villeroy & Boch'
e2e_expect_registry "$key\\Villeroy" Bestandsnummer 'REG_DWORD 0x7fc'
e2e_expect_no_registry_key "$key\\Keramag"
