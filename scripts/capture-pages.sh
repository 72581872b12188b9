#!/usr/bin/env bash
# Writes a text capture of every page of the wizard, as the terminal program shows it in
# an 80 x 24 terminal, to docs/pages/*.txt (for the README).
#
#   bash scripts/capture-pages.sh [setup binary]
#
# Without an argument it builds the Linux program (preset native-release, target setup).
# It runs the program in a private tmux server on a copy of the sample medium (drive C: and
# the registry in a temporary directory), walks through the pages with the keys a user
# would press and saves each screen with tmux capture-pane. The copy itself is too quick
# to catch on this small medium, so the registry file is kept locked for a moment: the
# wait box then stays over the copy page, which shows its last file and the full bar.
# Needs tmux, flock and a UTF-8 locale (C.UTF-8).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${1:-}
if [ -z "$BIN" ]; then
    BUILD=$ROOT/build/native-release
    [ -f "$BUILD/CMakeCache.txt" ] || (cd "$ROOT" && cmake --preset native-release -G Ninja >/dev/null)
    cmake --build "$BUILD" --target setup -j2 >/dev/null
    BIN=$BUILD/setup
fi
OUT=$ROOT/docs/pages
mkdir -p "$OUT"

# From here on a step that goes wrong ends the script through lib.sh's fail.
set +e
source "$ROOT/tests/tmux/lib.sh" "$BIN"
save() { screen >"$OUT/$1.txt"; echo "wrote docs/pages/$1.txt"; }

prepare_medium
mkdir -p "$DRIVE_C/Daten" "$DRIVE_C/Programme"  # something to browse on drive C:
start_setup
wait_for "F10: Allgemeine Setupinfos..."
save 01-welcome
keys F10
wait_for "Info über Setup"
save 02-about-box
keys Enter
wait_gone "Info über Setup"

keys Enter
wait_for "Zielpfad wählen"
save 03-target-path
keys u
wait_for "Ordner suchen"
wait_for "C:\\"
save 04-folder-chooser
keys Escape
wait_gone "Ordner suchen"

keys Enter
wait_for "Installationsart wählen"
save 05-install-type
keys b Enter
wait_for "Auswahl der zu installierenden Datenbestände"
wait_for "Tonhagen & Sohn"
keys Tab Tab Space Down Space
wait_for "[*] Glasora"
save 06-dataset-selection

exec 9>"$REGISTRY.lock"
flock 9
keys Tab Enter  # from the list to "Weiter >"
wait_for "Bitte warten Sie, während Setup das System konfiguriert."
sleep 0.5
save 07-copy-progress-and-wait-box
flock -u 9
exec 9>&-

wait_for "Kopiervorgang abgeschlossen"
wait_for "Willkommen zu den 3D Daten"
save 08-finish
keys Enter
wait_exit 0

start_setup
wait_for "Willkommen"
keys Enter
wait_for "Zielpfad wählen"
keys Escape
wait_for "Setupvorgang abgebrochen"
save 09-cancelled
keys Enter
wait_exit 0
