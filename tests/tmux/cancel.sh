#!/bin/bash
# "Abbrechen" on the target-path page ends the wizard with "Setupvorgang abgebrochen";
# Escape does the same; nothing is installed or registered.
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
echo "cancel: ok"
