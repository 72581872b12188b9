#!/bin/bash
# A custom installation onto C:\ through every page: the target chosen in the folder dialog,
# two stocks ticked in the list (a tick and an untick of a third leave the total as it was),
# with each row's size and the running total checked, the copy, the finish page. Afterwards
# the two stocks and the database file are on C:\Dorv and registered in the 32-bit registry
# view; the unticked stock is neither. The program ends without a message. The keyboard
# focus is where the terminal program puts it too.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
root='C:\'
glasora=$(e2e_stock_k "$E2E_MEDIUM/Dorv/Glasora")
norholz=$(e2e_stock_k "$E2E_MEDIUM/Dorv/Norholz")
tonhagen=$(e2e_stock_k "$E2E_MEDIUM/Dorv/Tonhagen")

e2e_flow <<FLOW
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
hidden Willkommen
checked 1045
unchecked 1044
# The dialog manager focuses the checked button of the first tab stop's group.
focus 1045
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
# The first tab stop: "Weiter >".
focus 1012
list-text 1028 0 0 Brausfeld
list-text 1028 1 0 Glasora
list-text 1028 2 0 Norholz Küchen
list-text 1028 3 0 Tonhagen & Sohn
list-text 1028 Glasora 1 $glasora K
list-text 1028 "Norholz Küchen" 1 $norholz K
text 1030 78 K
list-unchecked 1028 Glasora
list-tick 1028 Glasora
list-checked 1028 Glasora
text 1030 $((78 + glasora)) K
list-selected-count 1028 0
list-untick 1028 Glasora
list-unchecked 1028 Glasora
text 1030 78 K
list-tick 1028 Norholz Küchen
text 1030 $((78 + norholz)) K
list-tick 1028 Tonhagen & Sohn
text 1030 $((78 + norholz + tonhagen)) K
click 1012
window Kopiervorgang abgeschlossen
disabled 1013
disabled 2
click 1012
# A message box showing now would keep the program from ending: no "Setupvorgang abgebrochen".
exit
FLOW

cmp "$E2E_MEDIUM/Dorv/Dorv_cbp.mdw" "$E2E_DRIVE_C/Dorv/Dorv_cbp.mdw" || e2e_fail "the database file was not copied"
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Norholz" "$E2E_DRIVE_C/Dorv/Norholz"
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Tonhagen" "$E2E_DRIVE_C/Dorv/Tonhagen"
e2e_expect_missing "$E2E_DRIVE_C/Dorv/Glasora"

key='SOFTWARE\Kelvaro\Version 2.0'
e2e_expect_registry "$key\\Norholz" Pfad 'REG_SZ C:\Dorv\Norholz'
e2e_expect_registry "$key\\Norholz" Herstellername 'REG_SZ Norholz Küchen'
e2e_expect_registry "$key\\Norholz" Bestandsnummer 'REG_DWORD 0x3f9'
e2e_expect_registry "$key\\Tonhagen" Pfad 'REG_SZ C:\Dorv\Tonhagen'
e2e_expect_registry "$key\\Tonhagen" Herstellername 'REG_SZ Tonhagen & Sohn'
e2e_expect_registry "$key\\Tonhagen" Bestandsnummer 'REG_DWORD 0x7fc'
e2e_expect_no_registry_key "$key\\Glasora"
