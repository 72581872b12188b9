#!/bin/bash
# "Abbrechen" on the target-path page ends the wizard with "Setupvorgang abgebrochen";
# Escape does the same; nothing is installed or registered, and the program ends with 0, or
# with 2 when it was started with a switch.
source "$(dirname "$0")/lib.sh" "$@"
prepare_medium

for how in button escape; do
    start_setup
    wait_for "Willkommen"
    keys Enter
    wait_for "Zielpfad wählen"
    if [ $how = button ]; then
        # The focus starts on the checked radio button, as on Windows; Tab goes on to
        # "Durchsuchen...", "< Zurück", "Weiter >" and "Abbrechen".
        keys Tab Tab Tab Tab Enter
    else
        keys Escape
    fi
    wait_for "Setupvorgang abgebrochen"
    screen | grep -qF "Zielpfad wählen" && fail "the page is still open behind the message ($how)"
    screen | grep -qF "─┤ setup ├─" || fail "the message box is not captioned with the program's name"
    keys Enter
    wait_exit 0
    [ -z "$(ls -A "$DRIVE_C")" ] || fail "something was installed ($how)"
    [ ! -e "$REGISTRY" ] || fail "the registry file was written ($how)"
done

# With a switch (here a log) the wizard is the same, and it ends with the code of a run
# without questions, the one its log ends with: 2 for cancelled.
start_setup --log="$WORK/setup.log"
wait_for "Willkommen"
keys Escape
wait_for "Setupvorgang abgebrochen"
keys Enter
wait_exit 2
[ "$(cut -c21- "$WORK/setup.log" | tail -1)" = "Ende mit Exitcode 2: abgebrochen oder nichts zu installieren" ] ||
    fail "the log does not end with the exit code: $(cat "$WORK/setup.log")"
echo "cancel: ok"
