#!/bin/bash
# The wizard at 96, 120, 144 and 192 DPI (Wine's LogPixels setting; the program declares itself
# DPI aware): on every page and in the About box, no control is cut off or overlaps another
# and every text fits its control; at 120, 144 and 192 DPI the dialogs, their controls, the side
# picture and the list's columns are their size at 96 DPI scaled by DPI/96, within two
# pixels. Each page is walked as a user would, through a custom installation.
# A screen as large as displays of 192 DPI are, so that the largest page fits on it.
export WINE_ENV_SCREEN=2560x1600x24
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
# Enough files that the copy page stays up while it is looked at.
e2e_add_big_stock 4000
layouts=$WINE_ENV_DIR/layouts
mkdir -p "$layouts"
dir=$(wine_env_windows_path "$layouts")
font='8 MS Sans Serif'

# The DPI of the programs started from now on.
set_dpi() {
  timeout 60 "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
    e2e_fail "cannot set LogPixels to $1"
  timeout 60 "$WINESERVER" -w
}

# Walks the pages at DPI $1; at 96 DPI it records each dialog's layout, at the others it
# compares with that record.
walk() {
  local dpi=$1 compare
  compare() { if [ "$dpi" = 96 ]; then echo "layout-save $dir\\$1.txt"; else echo "layout-scaled 2 $dir\\$1.txt"; fi; }
  echo "e2e: at $dpi DPI"
  set_dpi "$dpi"
  rm -rf "$E2E_DRIVE_C/Dorv"
  e2e_flow <<FLOW
launch D:\SETUP.EXE
window Willkommen
layout $font
$(compare welcome)
syscommand 16
window Info über Setup
layout $font
$(compare about)
click 1
gone Info über Setup
window Willkommen
click 1012
window Zielpfad wählen
layout $font
$(compare target-path)
click 1012
window Installationsart wählen
layout $font
$(compare install-type)
click 1027
click 1012
window Auswahl der zu installierenden Datenbestände
list-count 1028 5
list-tick 1028 Großbestand
list-tick 1028 Norholz Küchen
layout $font
$(compare dataset-select)
click 1012
window Kopiervorgang läuft
layout $font
$(compare copy-progress)
timeout 120
window Kopiervorgang abgeschlossen
timeout 25
layout $font
$(compare finish)
click 1012
exit
FLOW
}

walk 96
for page in welcome about target-path install-type dataset-select copy-progress finish; do
  [ -s "$layouts/$page.txt" ] || e2e_fail "no layout recorded for $page"
done
# The side picture at 96 DPI is bitmap 164 at its own size.
grep -q '^control -1 Static [0-9]* [0-9]* 150 186$' "$layouts/welcome.txt" ||
  e2e_fail "the side picture is not 150x186 pixels at 96 DPI: $(grep Static "$layouts/welcome.txt")"
walk 120
walk 144
walk 192
