#!/bin/bash
# The welcome page with the controls of its template; "Abbrechen" gives exactly one
# "Setupvorgang abgebrochen" captioned with the program's title, and the program ends.
# With a switch it ends with exit code 2, as its log says.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"

e2e_flow <<'FLOW'
launch D:\SETUP.EXE
window Willkommen
text 1012 &Weiter >
enabled 1012
text 2 Abbrechen
enabled 2
text 1013 < &Zurück
disabled 1013
text 1015 "Sehr geehrte Kundin, sehr geehrter Kunde,\nmit folgendem Setup werden 3D Daten zur Computerplanung im DORV® Datenformat auf Ihre Festplatte installiert."
text 1016 Es wird dringend empfohlen, daß Sie alle Windows-Programme beenden, bevor Sie das Setup ausführen.
text 1017 "Klicken Sie auf \"Abbrechen\", um das Setup zu beenden. \nWählen Sie \"Weiter\", um mit dem Setup fortzufahren."
text 1018 ""
text 1019 ""
click 2
message Setupvorgang abgebrochen
exit
FLOW

# Started with a switch (here a log), the same wizard ends with the code of a run without
# questions, the one its log ends with: 2 for cancelled.
E2E_LOG=$E2E_DRIVE_C/welcome.log
e2e_flow <<'FLOW'
arguments /LOG=C:\welcome.log
launch D:\SETUP.EXE
window Willkommen
click 2
message Setupvorgang abgebrochen
exit-code 2
FLOW
[ "$(e2e_log_texts | tail -1)" = 'Ende mit Exitcode 2: abgebrochen oder nichts zu installieren' ] ||
  e2e_fail "the log does not end with the exit code: $(e2e_log_texts)"

# Escape and the caption's close button end the page the same way.
e2e_flow <<'FLOW'
launch D:\SETUP.EXE
window Willkommen
escape
message Setupvorgang abgebrochen
exit
launch D:\SETUP.EXE
window Willkommen
syscommand 0xF060
message Setupvorgang abgebrochen
exit
FLOW
