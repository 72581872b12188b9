#!/bin/bash
# The wizard holds the machine-wide lock while it copies and lets it go once its last
# change is made, before the finish page waits for the user: a repair started while the
# page is open goes through instead of waiting and ending with 1, and the wizard ends as
# usual afterwards. Nor are the folders it copied into held open by then.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
E2E_LOG=$E2E_DRIVE_C/zweiter.log
records=$E2E_DRIVE_C/ProgramData/Kelvaro/Dateilisten
rm -f "$E2E_DRIVE_C/weiter.txt"

# The flow stays on the finish page until told to go on (the file weiter.txt).
e2e_flow <<'FLOW' &
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
click 1012
window Installationsart wählen
checked 1026
click 1012
timeout 120
window Kopiervorgang abgeschlossen
file C:\weiter.txt
click 1012
exit
FLOW
flow=$!

# The wizard's last changes: every stock's record written and its journal deleted.
for _ in $(seq 240); do
  if [ -f "$records/Glasora.txt" ] && [ -f "$records/Brausfeld.txt" ] &&
    ! compgen -G "$records/*.journal" >/dev/null; then
    break
  fi
  sleep 0.5
done
[ -f "$records/Brausfeld.txt" ] || e2e_fail "the wizard did not finish its copy"

e2e_run_setup /REPAIR /VERYSILENT /STOCKS=Glasora '/LOG=C:\zweiter.log'
e2e_expect_code 0 "a repair while the wizard's finish page waits"
e2e_log_texts | grep -q "Ein anderes Setup" && e2e_fail "the finish page held the lock"
# Nor does the wizard hold the copied folders open: a removal takes the stock's folder too.
E2E_LOG=$E2E_DRIVE_C/dritter.log
e2e_run_setup /REMOVE /VERYSILENT /STOCKS=Brausfeld '/LOG=C:\dritter.log'
touch "$E2E_DRIVE_C/weiter.txt"
e2e_expect_code 0 "a removal while the wizard's finish page waits"
[ -e "$E2E_DRIVE_C/Dorv/Brausfeld" ] && e2e_fail "the stock's folder stayed: the wizard held it open"
wait "$flow" || e2e_fail "the wizard's flow"
e2e_expect_registry 'SOFTWARE\Kelvaro\Version 2.0\Glasora' Pfad 'REG_SZ C:\Dorv\Glasora'
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Glasora" "$E2E_DRIVE_C/Dorv/Glasora"
echo "e2e: wizard-lock passed"
