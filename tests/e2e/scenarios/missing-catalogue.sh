#!/bin/bash
# A medium without Setup.ini: the reader's one message, no page, and the program ends.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
rm "$E2E_MEDIUM/Setup.ini"

e2e_flow <<'FLOW'
launch D:\SETUP.EXE
message Fehler beim Einlesen der Setup.INI
no-window Willkommen
exit
FLOW
