#!/bin/bash
# A complete installation onto the disk, into a folder chosen in the folder dialog: every
# stock with a stock number is copied byte for byte below C:\Planung\Dorv with its
# read-only attributes cleared and registered in the 32-bit registry view; the stock with
# number 0 is neither. The finish page shows the readme, and "&Beenden" ends the program
# without a message.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
mkdir "$E2E_DRIVE_C/Planung" || e2e_fail "cannot make C:\\Planung"
# Data from a CD are read-only.
find "$E2E_MEDIUM/Dorv" -mindepth 2 -type f -exec chmod a-w {} + || e2e_fail "cannot make the medium read-only"
readme=$(e2e_script_text "$E2E_MEDIUM/Dorv.txt")

e2e_flow <<FLOW
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
click 1003
browse C:\Planung
window Zielpfad wählen
text 1006 C:\Planung
click 1012
window Installationsart wählen
checked 1026
click 1012
window Kopiervorgang abgeschlossen
hidden Installationsart wählen
text 1042 $readme
enabled 1012
click 1012
exit
FLOW

target=$E2E_DRIVE_C/Planung/Dorv
cmp "$E2E_MEDIUM/Dorv/Dorv_cbp.mdw" "$target/Dorv_cbp.mdw" || e2e_fail "the database file was not copied"
key='SOFTWARE\Kelvaro\Version 2.0'
for stock in Norholz:1017:0x3f9 Glasora:2031:0x7ef Tonhagen:2044:0x7fc Brausfeld:3005:0xbbd; do
  IFS=: read -r section number dword <<<"$stock"
  e2e_expect_same_tree "$E2E_MEDIUM/Dorv/$section" "$target/$section"
  readonly_files=$(find "$target/$section" -type f ! -perm -u+w | head -3)
  [ -z "$readonly_files" ] || e2e_fail "still read-only after the copy: $readonly_files"
  e2e_expect_registry "$key\\$section" Pfad "REG_SZ C:\\Planung\\Dorv\\$section"
  e2e_expect_registry "$key\\$section" Bestandsnummer "REG_DWORD $dword"
done
e2e_expect_registry "$key\\Norholz" Herstellername 'REG_SZ Norholz Küchen'
e2e_expect_missing "$target/Muster"
e2e_expect_no_registry_key "$key\\Muster"
