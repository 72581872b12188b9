#!/bin/bash
# "Abbrechen" while the copy runs (a stock of 2000 files, copied first): the copy stops with
# "Kopiervorgang abgebrochen", after a complete choice followed by "Setupvorgang
# abgebrochen", after a custom choice by nothing more. The database file and the files
# copied so far stay on the disk; nothing is registered.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
big_files=2000
e2e_add_big_stock $big_files

# The files of the big stock on C:\Dorv: at least one, and fewer than all of them.
expect_copy_stopped() {
  local copied
  cmp "$E2E_MEDIUM/Dorv/Dorv_cbp.mdw" "$E2E_DRIVE_C/Dorv/Dorv_cbp.mdw" || e2e_fail "the database file was not copied"
  copied=$(find "$E2E_DRIVE_C/Dorv/Gross" -type f 2>/dev/null | wc -l)
  [ "$copied" -ge 1 ] && [ "$copied" -lt $big_files ] || e2e_fail "$copied of $big_files files copied"
  echo "e2e: $copied of $big_files files copied before the copy stopped"
  e2e_expect_missing "$E2E_DRIVE_C/Dorv/Norholz"
  e2e_expect_no_registry_key 'SOFTWARE\Kelvaro'
}

e2e_flow <<'FLOW'
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
click 1012
window Installationsart wählen
checked 1026
click 1012
window Kopiervorgang läuft
disabled 1012
disabled 1013
click 2
message Kopiervorgang abgebrochen
message Setupvorgang abgebrochen
exit
FLOW
expect_copy_stopped

rm -rf "$E2E_DRIVE_C/Dorv"
e2e_flow <<'FLOW'
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
click 1012
window Installationsart wählen
click 1027
click 1012
window Auswahl der zu installierenden Datenbestände
list-tick 1028 Großbestand
click 1012
window Kopiervorgang läuft
click 2
message Kopiervorgang abgebrochen
exit
FLOW
expect_copy_stopped
