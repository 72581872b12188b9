#!/bin/bash
# SETUP.EXE killed outright (SIGKILL of its process: no clean-up runs, as TerminateProcess
# or a power cut leaves it) while it copies: /STATUS tells that the installation did not
# finish, the rerun copies only what was not yet in place and ends with 0 equal to the
# medium, and /REMOVE then leaves nothing.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
e2e_add_big_stock 4000
E2E_LOG=$E2E_DRIVE_C/resume.log

in_place() { find "$E2E_DRIVE_C/Dorv/Gross" -type f 2>/dev/null | wc -l; }

(cd "$E2E_MEDIUM" && exec "$WINE" 'D:\SETUP.EXE' /VERYSILENT /STOCKS=Gross,Glasora '/LOG=C:\first.log' >/dev/null 2>&1) &
pid=$!
deadline=$((SECONDS + 120))
until [ "$(in_place)" -ge 1500 ]; do
  kill -0 $pid 2>/dev/null || e2e_fail "SETUP.EXE ended before 1500 files were in place"
  [ $SECONDS -lt $deadline ] || e2e_fail "the copy did not get to 1500 files"
  sleep 0.05
done
kill -KILL $pid
wait $pid 2>/dev/null
killed_at=$(in_place)
[ "$killed_at" -lt 4000 ] || e2e_fail "the copy had finished before it was killed"
echo "e2e: SETUP.EXE killed with $killed_at of 4000 files in place"
"$WINESERVER" -w 2>/dev/null || true

e2e_run_setup /VERYSILENT /STATUS '/LOG=C:\resume.log'
e2e_expect_code 0 "/STATUS after the kill"
e2e_log_texts | grep -q 'Gross.*Installation nicht abgeschlossen' || e2e_fail "/STATUS does not tell of the unfinished installation"

rm -f "$E2E_LOG"
e2e_run_setup /VERYSILENT /STOCKS=Gross,Glasora '/LOG=C:\resume.log'
e2e_expect_code 0 "the rerun"
copied=$(e2e_log_texts | sed -n 's/^Bestand Gross: \([0-9]*\) Dateien kopiert.*/\1/p')
[ -n "$copied" ] || e2e_fail "the rerun logged no count for Gross"
# What was in place at the kill stays, save the files in flight then.
[ "$copied" -le $((4000 - killed_at + 8)) ] || e2e_fail "the rerun copied $copied files, $((4000 - killed_at)) were missing"
echo "e2e: the rerun copied $copied files"
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Gross" "$E2E_DRIVE_C/Dorv/Gross"
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Glasora" "$E2E_DRIVE_C/Dorv/Glasora"
e2e_expect_registry 'SOFTWARE\Kelvaro\Version 2.0\Gross' Pfad 'REG_SZ C:\Dorv\Gross'

rm -f "$E2E_LOG"
e2e_run_setup /VERYSILENT /REMOVE /STOCKS=Gross,Glasora '/LOG=C:\resume.log'
e2e_expect_code 0 "/REMOVE after the resumed installation"
e2e_expect_missing "$E2E_DRIVE_C/Dorv/Gross"
e2e_expect_missing "$E2E_DRIVE_C/Dorv/Glasora"
e2e_expect_missing "$E2E_DRIVE_C/Dorv/Dorv_cbp.mdw"
e2e_expect_no_registry_key 'SOFTWARE\Kelvaro\Version 2.0\Gross'
