#!/bin/bash
# The check of a medium without a terminal: the sample medium passes with code 0, beside the
# program and named by its folder; a medium with faults gives one line per finding and code
# 7, with --log the same lines in the log; a folder without a catalogue gives code 1; and
# the check writes nothing anywhere.
source "$(dirname "$0")/lib.sh" "$@"

rm -rf "$MEDIUM" "$DRIVE_C"
cp -r "$ROOT/examples/medium" "$MEDIUM"
cp "$SETUP_BIN" "$MEDIUM/setup"
mkdir -p "$DRIVE_C"
run_setup --check-medium
expect_code 0 "--check-medium beside the sample medium"
grep -qxF 'Keine Befunde: das Medium ist bereit.' "$OUT" || fail "no verdict"
grep -qx 'Platz auf der Disc: [0-9]* MB, passt auf eine CD (700 MB).' "$OUT" || fail "no disc size"
grep -q '^Fehler: \|^Warnung: ' "$OUT" && fail "the sample medium has findings"

# The same medium named by its folder, with a target of the user's choice.
rm "$MEDIUM/setup"
(cd "$WORK" && "$SETUP_BIN" --check-medium="$MEDIUM" --dir=/srv/planung 0<&- >"$OUT" 2>"$ERR")
CODE=$?
expect_code 0 "--check-medium=$MEDIUM"
grep -qx 'Längster Pfad unter Z:\\srv\\planung\\Dorv: [0-9]* Zeichen .*' "$OUT" || fail "no path line for --dir"

# Faults: a stock number with letters, a folder no section names, a readme in UTF-8.
sed -i 's/^Bestandsnummer=2031/Bestandsnummer=2031b/' "$MEDIUM/Setup.ini"
mkdir -p "$MEDIUM/Dorv/Vorrat" && echo x >"$MEDIUM/Dorv/Vorrat/alt.dat"
printf 'Planungsdaten f\xc3\xbcr Tische\r\n' >"$MEDIUM/Dorv.txt"
(cd "$WORK" && "$SETUP_BIN" --check-medium="$MEDIUM" --log="$WORK/check.log" 0<&- >"$OUT" 2>"$ERR")
CODE=$?
expect_code 7 "a medium with three faults"
[ "$(grep -c '^Fehler: \|^Warnung: ' "$OUT")" = 3 ] || fail "not three findings"
grep -qxF 'Fehler: Bestandsnummer "2031b" ist keine schlichte Zahl | Setup.ini, Abschnitt [Glasora] | Setup: liest sie als 2031 und trägt 2031 in die Registrierung ein' "$OUT" ||
    fail "no finding for the stock number"
grep -q '^Warnung: Kein Abschnitt der Setup.ini nennt diesen Ordner | Dorv\\Vorrat | ' "$OUT" || fail "no finding for the folder"
grep -q '^Warnung: Dorv.txt ist in UTF-8 gespeichert' "$OUT" || fail "no finding for the readme"
grep -qxF '3 Befunde: 1 Fehler, 2 Warnungen.' "$OUT" || fail "no count of findings"
while IFS= read -r line; do expect_logged "$WORK/check.log" "$line"; done <"$OUT"
expect_logged "$WORK/check.log" "Ende mit Exitcode 7: Unterschiede oder Fehler gefunden"

# No catalogue: the medium cannot be read.
rm "$MEDIUM/Setup.ini"
(cd "$WORK" && "$SETUP_BIN" --check-medium="$MEDIUM" 0<&- >"$OUT" 2>"$ERR")
CODE=$?
expect_code 1 "a folder without Setup.ini"
grep -q 'Setup.ini fehlt, ist nicht lesbar oder hat keinen Abschnitt' "$ERR" || fail "no reason on standard error"

# A switch that installs does not go with the check.
(cd "$WORK" && "$SETUP_BIN" --check-medium --stocks=Glasora 0<&- >"$OUT" 2>"$ERR")
CODE=$?
expect_code 1 "--check-medium --stocks"
expect_nothing_done
echo "check medium: ok"
