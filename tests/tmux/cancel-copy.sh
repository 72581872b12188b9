#!/bin/bash
# While files are copied the keyboard still works: F10 opens the About box over the copy
# page and holds the copy until it is closed; Escape (or "Abbrechen") stops the copy with
# "Kopiervorgang abgebrochen", and a complete installation then ends as cancelled.
source "$(dirname "$0")/lib.sh" "$@"
prepare_medium
# A stock with very many (empty) files, so that the copy takes a while.
mkdir -p "$MEDIUM/Dorv/Glasora/Massen"
(cd "$MEDIUM/Dorv/Glasora/Massen" && seq -f "datei%05g.dat" 1 20000 | xargs touch)
copied() { find "$DRIVE_C" -type f | wc -l; }

start_complete_install
wait_for "Kopiervorgang läuft"
wait_for "Kopiere Badplandatei..."
wait_for "Bitte warten..."

keys F10
wait_for "Info über Setup"
before=$(copied)
sleep 1
[ "$(copied)" = "$before" ] || fail "the copy went on behind the About box"
keys Enter
wait_gone "Info über Setup"

keys Escape
wait_for "Kopiervorgang abgebrochen"
screen | grep -qF "Kopiervorgang läuft" || fail "the message is not shown over the copy page"
[ "$(copied)" -lt 20000 ] || fail "everything was copied"
keys Enter
wait_for "Setupvorgang abgebrochen"
keys Enter
wait_exit 0
[ ! -e "$REGISTRY" ] || fail "the registry was written after an aborted copy"
cmp -s "$MEDIUM/Dorv/Dorv_cbp.mdw" "$DRIVE_C/Dorv/Dorv_cbp.mdw" || fail "the database file was not copied first"
echo "cancel during the copy: ok"
