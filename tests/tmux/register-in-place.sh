#!/bin/bash
# "Von aktuellem Pfad registrieren" with a complete installation: nothing is copied, every
# stock is registered where it lies on the medium. "< Zurück" on the install-type page
# shows the target-path page again as it was left.
source "$(dirname "$0")/lib.sh" "$@"
prepare_medium
start_setup

wait_for "Willkommen"
keys Enter
wait_for "Zielpfad wählen"
keys Up Space  # the focus starts on the checked radio button; Up leads to the other one
wait_for "(*) Von aktuellem Pfad registrieren"
wait_for "( ) Auf Festplatte installieren"
keys Enter
wait_for "Installationsart wählen"
keys z  # the letter of "< &Zurück"
wait_for "Zielpfad wählen"
wait_for "(*) Von aktuellem Pfad registrieren"
keys Enter
wait_for "Installationsart wählen"
keys Enter

wait_for "Kopiervorgang abgeschlossen"
wait_for "Willkommen zu den 3D Daten zur Computerplanung"
keys Enter
wait_exit 0

[ -z "$(ls -A "$DRIVE_C")" ] || fail "something was copied"
# The medium as the DOS view shows it: below Z:, which is /.
dos_medium="Z:$(tr / '\\' <<<"$MEDIUM")"
for stock in Norholz Glasora Tonhagen Brausfeld; do
    registry_text | grep -qxF "\"Pfad\"=\"$(sed 's/\\/\\\\/g' <<<"$dos_medium\\Dorv\\$stock")\"" ||
        fail "$stock is not registered in place: $(registry_text)"
done
registry_text | grep -qF "\\Version 2.0\\Muster]" && fail "the stock with number 0 was registered"
echo "register in place: ok"
