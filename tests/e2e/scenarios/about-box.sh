#!/bin/bash
# The About item of the welcome page's system menu opens the About box; OK closes it and the
# page stays as it was.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"

e2e_flow <<'FLOW'
launch D:\SETUP.EXE
window Willkommen
syscommand 16
window Info über Setup
text 1 OK
click 1
gone Info über Setup
window Willkommen
disabled 1013
enabled 1012
syscommand 16
window Info über Setup
escape
gone Info über Setup
window Willkommen
click 2
message Setupvorgang abgebrochen
exit
FLOW
