#!/bin/bash
# /PLAN copies and registers nothing, and its figures are those that the selection page shows
# for the same stocks; on a drive with too little room (the 10-K Setup32.dll) /VERYSILENT ends
# with code 3, the message in the log and nothing copied, and /PLAN ends with the same code.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
E2E_LOG=$E2E_DRIVE_C/plan.log

e2e_run_setup /PLAN /STOCKS=Glasora,Tonhagen '/LOG=C:\plan.log'
e2e_expect_code 0 "/PLAN"
e2e_expect_missing "$E2E_DRIVE_C/Dorv"
e2e_expect_no_registry_key 'SOFTWARE\Kelvaro'
e2e_log_has 'Plan: installieren nach C:\Dorv'
e2e_log_has 'Plan: Registry HKEY_LOCAL_MACHINE\SOFTWARE\Kelvaro\Version 2.0\Tonhagen: Pfad = "C:\Dorv\Tonhagen", Herstellername = "Tonhagen & Sohn", Bestandsnummer = 2044'
glasora=$(e2e_log_texts | sed -n 's/^Plan: Bestand Glasora (Glasora): \([0-9]*\) K, 4 Dateien$/\1/p')
tonhagen=$(e2e_log_texts | sed -n 's/^Plan: Bestand Tonhagen (Tonhagen & Sohn): \([0-9]*\) K, 4 Dateien$/\1/p')
required=$(e2e_log_texts | sed -n 's/^Plan: benötigt \([0-9]*\) K, frei [0-9]* K$/\1/p')
[ -n "$glasora" ] && [ -n "$tonhagen" ] && [ -n "$required" ] || e2e_fail "the plan lacks its figures: $(e2e_log_texts)"
[ "$required" = $((78 + glasora + tonhagen)) ] || e2e_fail "required $required is not 78 + $glasora + $tonhagen"

# The selection page shows the same figures for the same two stocks.
e2e_flow <<FLOW
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
click 1012
window Installationsart wählen
click 1027
click 1012
window Auswahl der zu installierenden Datenbestände
list-text 1028 Glasora 1 $glasora K
list-text 1028 3 0 Tonhagen & Sohn
list-text 1028 3 1 $tonhagen K
list-tick 1028 Glasora
list-tick 1028 3
text 1030 $required K
click 2
message Setupvorgang abgebrochen
exit
FLOW

# Without /LOG the plan comes in a message box.
e2e_flow <<'FLOW'
arguments /PLAN /STOCKS=Glasora
launch D:\SETUP.EXE
timeout 60
window SETUP
click 1
exit-code 0
FLOW

cp "$E2E_BUILD/lowspace/Setup32.dll" "$E2E_MEDIUM/Setup32.dll" || e2e_fail "cannot put the 10-K library on the medium"
e2e_run_setup /VERYSILENT '/LOG=C:\plan.log'
e2e_expect_code 3 "/VERYSILENT on a full drive"
e2e_log_has 'Meldung: Der Festplattenplatz reicht nicht zum Kopieren! / Bitte überprüfen Sie Ihre Angaben!'
e2e_log_has 'Ende mit Exitcode 3: zu wenig Platz auf dem Ziellaufwerk'
e2e_expect_missing "$E2E_DRIVE_C/Dorv"
e2e_expect_no_registry_key 'SOFTWARE\Kelvaro'
e2e_run_setup /PLAN /STOCKS=Glasora '/LOG=C:\plan.log'
e2e_expect_code 3 "/PLAN on a full drive"
e2e_log_has "Plan: benötigt $((78 + glasora)) K, frei 10 K: der Platz reicht nicht"
e2e_expect_missing "$E2E_DRIVE_C/Dorv"
