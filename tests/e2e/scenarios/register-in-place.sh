#!/bin/bash
# "Von aktuellem Pfad registrieren": nothing is copied, and the chosen stocks are registered
# with "Pfad" in the medium's Dorv directory. First a custom choice of two stocks registers
# exactly those two; then a complete run registers every stock with a stock number.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
key='SOFTWARE\Kelvaro\Version 2.0'

e2e_flow <<'FLOW'
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
click 1044
checked 1044
disabled 1003
click 1012
window Installationsart wählen
click 1027
click 1012
window Auswahl der zu installierenden Datenbestände
list-count 1028 4
list-tick 1028 Glasora
list-tick 1028 Brausfeld
click 1012
window Kopiervorgang abgeschlossen
hidden Auswahl der zu installierenden Datenbestände
click 1012
exit
FLOW

e2e_expect_missing "$E2E_DRIVE_C/Dorv"
e2e_expect_registry "$key\\Glasora" Pfad 'REG_SZ D:\Dorv\Glasora'
e2e_expect_registry "$key\\Glasora" Herstellername 'REG_SZ Glasora'
e2e_expect_registry "$key\\Glasora" Bestandsnummer 'REG_DWORD 0x7ef'
e2e_expect_registry "$key\\Brausfeld" Pfad 'REG_SZ D:\Dorv\Brausfeld'
for section in Norholz Tonhagen Muster; do e2e_expect_no_registry_key "$key\\$section"; done

e2e_flow <<'FLOW'
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
click 1044
click 1012
window Installationsart wählen
checked 1026
click 1012
window Kopiervorgang abgeschlossen
click 1012
exit
FLOW

e2e_expect_missing "$E2E_DRIVE_C/Dorv"
for section in Norholz Glasora Tonhagen Brausfeld; do
  e2e_expect_registry "$key\\$section" Pfad "REG_SZ D:\\Dorv\\$section"
done
e2e_expect_registry "$key\\Tonhagen" Herstellername 'REG_SZ Tonhagen & Sohn'
e2e_expect_registry "$key\\Tonhagen" Bestandsnummer 'REG_DWORD 0x7fc'
e2e_expect_no_registry_key "$key\\Muster"
