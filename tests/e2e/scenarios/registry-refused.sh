#!/bin/bash
# A registry that refuses the stock keys (their parent key is volatile, so no lasting key can
# be made below it, as a user without administrator rights is refused): the complete
# installation copies every stock, then one message names every stock and the reason, and
# the finish page shows the readme; nothing is registered.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
[ -f "$E2E_BUILD/volatile_key.exe" ] || e2e_fail "$E2E_BUILD/volatile_key.exe is missing"
readme=$(e2e_script_text "$E2E_MEDIUM/Dorv.txt")
key='SOFTWARE\Kelvaro\Version 2.0'
# The volatile key lives as long as the Wine server: keep one running for the whole scenario.
"$WINESERVER" -p || e2e_fail "cannot start a lasting Wine server"
[ "$(timeout 60 "$WINE" "$E2E_BUILD/volatile_key.exe" "$key" | tr -d '\r')" = created ] ||
  e2e_fail "cannot make the volatile key"

e2e_flow <<FLOW
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
click 1012
window Installationsart wählen
click 1012
message "Die folgenden Datenbestände konnten nicht registriert werden:\n\nNorholz Küchen, Glasora, Tonhagen & Sohn, Brausfeld\nGrund: Die Registrierung meldet den Fehler 1021.\n\nOhne Registrierung finden die Planungsprogramme diese Daten nicht. Bitte beheben Sie die Ursache und führen Sie das Setup erneut aus."
window Kopiervorgang abgeschlossen
text 1042 $readme
click 1012
exit
FLOW

for section in Norholz Glasora Tonhagen Brausfeld; do
  e2e_expect_same_tree "$E2E_MEDIUM/Dorv/$section" "$E2E_DRIVE_C/Dorv/$section"
  e2e_expect_no_registry_key "$key\\$section"
done
