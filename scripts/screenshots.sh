#!/bin/bash
# Pictures of the wizard for docs/screenshots: SETUP.EXE runs on the Wine desktop "shots"
# on a virtual display, the end-to-end driver walks through the pages like a user and asks
# for a picture of each; this script takes them with ImageMagick's import. It walks twice:
# at 96 DPI on a desktop of 1024x768 (docs/screenshots/*.png) and at 144 DPI, a display
# scaled to 150 %, on one of 1536x1152 (docs/screenshots/144dpi/*.png). The sample medium
# gets a stock of 3000 small files, so that the copy page stays up long enough to be seen.
#
#   scripts/screenshots.sh [WINDOWS_BUILD_DIR]   (build/win32, or build/win64 where Wine runs that)
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/tests/e2e/scenario.sh"

OUT=$ROOT/docs/screenshots
# Room for the desktop at 144 DPI.
export WINE_ENV_SCREEN=1600x1200x24

e2e_begin "${1:-$ROOT/build/win${WINE_ENV_ARCH:-32}}"
e2e_add_big_stock 3000
SHOTS=$WINE_ENV_DIR/shots
mkdir -p "$SHOTS" "$OUT"
# The size of the desktop of the current walk, for the picture taker.
DESKTOP_FILE=$WINE_ENV_DIR/desktop-size

# Answers the driver's requests: NAME.request asks for NAME.png, which appears at once whole.
# The copy page is taken a few seconds after it asked, when the bar has grown.
take_pictures() {
  local request name
  while :; do
    for request in "$SHOTS"/*.request; do
      [ -e "$request" ] || continue
      name=$(basename "$request" .request)
      case $name in *copy-progress) sleep 4 ;; esac
      import -display "$DISPLAY" -window root -crop "$(cat "$DESKTOP_FILE")+0+0" +repage "$SHOTS/$name.part.png" &&
        mv "$SHOTS/$name.part.png" "$SHOTS/$name.png"
      rm -f "$request"
    done
    sleep 0.1
  done
}
take_pictures &
PICTURES_PID=$!
trap 'kill $PICTURES_PID 2>/dev/null; wine_env_cleanup' EXIT

cat >"$WINE_ENV_DIR/shots.txt" <<'FLOW'
launch D:\SETUP.EXE
window Willkommen
snapshot 01-welcome
syscommand 16
window Info über Setup
snapshot 02-about
click 1
gone Info über Setup
window Willkommen
click 1012
window Zielpfad wählen
snapshot 03-target-path
click 1003
browse-status C:\
snapshot 04-folder-browser
browse C:\
window Zielpfad wählen
click 1012
window Installationsart wählen
snapshot 05-install-type
click 1027
click 1012
window Auswahl der zu installierenden Datenbestände
list-tick 1028 Großbestand
list-tick 1028 Norholz Küchen
snapshot 06-dataset-select
click 1012
window Kopiervorgang läuft
snapshot 07-copy-progress
timeout 120
window Kopiervorgang abgeschlossen
snapshot 08-finish
click 1012
exit
timeout 25
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
click 1012
window Installationsart wählen
click 1026
click 1012
window Kopiervorgang läuft
click 2
window SETUP
snapshot 09-message
message Kopiervorgang abgebrochen
message Setupvorgang abgebrochen
exit
FLOW

# Walks the pages at DPI $1 on a desktop of size $2 and puts the pictures into $3.
shots_at() {
  local dpi=$1 desktop=$2 dest=$3 log=$WINE_ENV_DIR/shots-$1.log
  echo "$desktop" >"$DESKTOP_FILE"
  rm -f "$SHOTS"/*.png
  rm -rf "$E2E_DRIVE_C/Dorv"
  timeout 60 "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
    e2e_fail "cannot set the DPI to $dpi"
  timeout 60 "$WINESERVER" -w
  timeout "$E2E_FLOW_TIMEOUT" "$WINE" explorer /desktop=shots,$desktop \
    "$(wine_env_windows_path "$E2E_BUILD/e2e_driver.exe")" \
    --snapshots "$(wine_env_windows_path "$SHOTS")" \
    --log "$(wine_env_windows_path "$log")" \
    "$(wine_env_windows_path "$WINE_ENV_DIR/shots.txt")" >/dev/null 2>&1
  cat "$log" 2>/dev/null
  # The desktop does not hand the driver's exit code on; its log says how the run went.
  grep -q "^driver: all .* steps passed" "$log" 2>/dev/null || e2e_fail "the screenshot run at $dpi DPI did not finish"
  "$WINESERVER" -k 2>/dev/null
  timeout 60 "$WINESERVER" -w
  # The pictures of this run replace all earlier ones.
  mkdir -p "$dest"
  rm -f "$dest"/*.png
  cp "$SHOTS"/*.png "$dest/"
  echo "screenshots: $(ls "$SHOTS"/*.png | wc -l) pictures at $dpi DPI in $dest"
}

shots_at 96 1024x768 "$OUT"
shots_at 144 1536x1152 "$OUT/144dpi"
