#!/bin/bash
# Every bad input ends with exit code 1 and a line that names the problem, before anything
# is copied or registered.
source "$(dirname "$0")/lib.sh" "$@"

prepare_medium
printf '[Andere]\r\nDir=C:\\x\r\n' >"$WORK/ohne.ini"
long="C:\\$(printf 'x%.0s' $(seq 1 253))"

# arguments (one per line, | separates) and the log line expected
while IFS='#' read -r args expected; do
    [ -n "$args" ] || continue
    IFS='|' read -r -a argv <<<"$args"
    run_setup "${argv[@]}" --log="$WORK/bad.log"
    expect_code 1 "$args"
    expect_nothing_done
    expect_logged "$WORK/bad.log" "$expected"
    [ "$(log_texts "$WORK/bad.log" | tail -1)" = "Ende mit Exitcode 1: konnte nicht beginnen" ] || fail "last log line for $args"
done <<TABLE
--silent|--frobnicate#Fehler: Unbekannter Schalter: --frobnicate
--silent|--dir#Fehler: Dem Schalter --dir fehlt sein Wert.
--silent|--stocks=Nirgendwo#Meldung: Der Datenbestand "Nirgendwo" steht nicht in der Setup.ini.
--silent|--stocks=Muster#Meldung: Der Datenbestand "Muster" wird nicht angeboten (Bestandsnummer 0).
--silent|--type=alles#Fehler: --type erwartet complete oder custom, nicht "alles".
--silent|--dir=/tmp/x|--in-place#Fehler: --dir und --in-place schließen sich aus.
--silent|--load-answers=$WORK/fehlt.ini#Fehler: Die Antwortdatei "$WORK/fehlt.ini" ist nicht vorhanden.
--silent|--load-answers=$WORK/ohne.ini#Fehler: Die Antwortdatei "$WORK/ohne.ini" hat keinen Abschnitt [Setup].
--silent|--dir=$long#Meldung: Der gewählte Pfad ist zu lang (höchstens 255 Zeichen). / Bitte wählen Sie einen kürzeren Pfad.
TABLE

# A log that cannot be opened: code 1 before anything is done, the reason on standard error.
run_setup --silent --log="$WORK/fehlt/setup.log"
expect_code 1 "--log into a missing directory"
expect_nothing_done
grep -q '^setup: Das Protokoll ".*/fehlt/setup.log" lässt sich nicht öffnen' "$ERR" || fail "no reason given for the log"

# The wizard needs a terminal: without one the program cannot begin, with or without
# switches (code 1, the reason on standard error, nothing done).
for args in "" "--log=$WORK/ohne-terminal.log"; do
    run_setup $args
    expect_code 1 "${args:-no switch} without a terminal"
    grep -qF 'Das Setup läuft nur in einem Terminal' "$ERR" || fail "no reason given without a terminal ($args)"
    expect_nothing_done
done

# Without --silent, a bad command line is refused before the terminal is asked for.
run_setup --frobnicate
expect_code 1 "--frobnicate without --silent"
grep -qxF 'setup: Unbekannter Schalter: --frobnicate' "$ERR" || fail "no reason given"
# The wizard itself still needs a terminal.
run_setup --load-answers="$WORK/ohne.ini"
expect_code 1 "the wizard without a terminal"
grep -q 'nur in einem Terminal' "$ERR" || fail "the wizard started without a terminal"
echo "bad input: ok"
