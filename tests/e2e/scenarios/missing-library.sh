#!/bin/bash
# No Setup32.dll beside the program: "&Weiter >" on the target-path page reports that the
# library cannot be loaded, and the wizard still goes on to the install-type page.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
rm -f "$E2E_MEDIUM/Setup32.dll"

e2e_flow <<'FLOW'
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
click 1012
message Konnte Setup32.dll nicht laden!
window Installationsart wählen
hidden Zielpfad wählen
click 2
message Setupvorgang abgebrochen
exit
FLOW
