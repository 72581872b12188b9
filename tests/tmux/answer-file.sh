#!/bin/bash
# An answer file recorded through the pages in the terminal (--save-answers) and replayed
# without a terminal onto a fresh drive gives the same files and registry; the same file
# given to the wizard opens its pages with those answers.
source "$(dirname "$0")/lib.sh" "$@"
prepare_medium
answers=$WORK/antworten.ini
start_setup --save-answers="$answers"

wait_for "Willkommen"
keys Enter
wait_for "Zielpfad wählen"
keys Space Enter
wait_for "Installationsart wählen"
keys b
wait_for "(*) Benutzerdefiniert"
keys Enter
wait_for "Auswahl der zu installierenden Datenbestände"
wait_for "Tonhagen & Sohn"
keys BTab Space
wait_for "[*] Brausfeld"
keys Down Down Space
wait_for "[*] Norholz Küchen"
keys Tab Enter
wait_for "Kopiervorgang abgeschlossen"
keys Enter
wait_exit 0

[ "$(cat "$answers")" = "$(printf '[Setup]\r\nDir=C:\\Dorv\r\nInPlace=0\r\nType=custom\r\nStocks=Norholz,Brausfeld\r')" ] ||
    fail "answer file: $(cat -A "$answers")"
recorded_files=$(cd "$DRIVE_C" && find . | sort)
recorded_registry=$(registry_text)
[ -n "$recorded_files" ] && [ -n "$recorded_registry" ] || fail "nothing was installed"

rm -rf "${DRIVE_C:?}"/* "$REGISTRY"
(cd "$WORK" && SETUP_DRIVE_C="$DRIVE_C" SETUP_REGISTRY_FILE="$REGISTRY" "$MEDIUM/setup" --silent \
    --load-answers="$answers" 0<&- >/dev/null 2>"$WORK/replay.log") ||
    fail "the replay ended with $?: $(cat "$WORK/replay.log")"
[ "$(cd "$DRIVE_C" && find . | sort)" = "$recorded_files" ] || fail "the replay installed other files: $(diff <(echo "$recorded_files") <(cd "$DRIVE_C" && find . | sort))"
[ "$(registry_text)" = "$recorded_registry" ] || fail "the replay registered otherwise: $(registry_text)"

# The wizard with the answers: the pages open preset.
rm -rf "${DRIVE_C:?}"/* "$REGISTRY"
start_setup --load-answers="$answers"
wait_for "Willkommen"
keys Enter
wait_for "Zielpfad wählen"
keys Enter
wait_for "(*) Benutzerdefiniert"
keys Enter
wait_for "[*] Brausfeld"
wait_for "[*] Norholz Küchen"
wait_for "[ ] Glasora"
keys Escape
wait_for "Setupvorgang abgebrochen"
keys Enter
wait_exit 2  # cancelled: started with a switch, the run ends as one without questions would
[ -z "$(ls -A "$DRIVE_C")" ] || fail "something was copied after Abbrechen"
echo "answer file: ok"
