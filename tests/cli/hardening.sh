#!/bin/bash
# What a careless or hostile command line may point the program at: fifos, folders and
# devices as log or answer file, other files as answer file, targets inside the medium,
# output nobody reads any more, a log that fills up, names that would steer a terminal.
# Nothing waits, nothing is overwritten that is not an answer file, nothing ends in 0 that
# failed.
source "$(dirname "$0")/lib.sh" "$@"

dos() { sed 's/\//\\/g; s/^/Z:/' <<<"$1"; }

prepare_medium
mkfifo "$WORK/fifo"
mkdir "$WORK/ordner"

# The program with a time limit: a run that waits on something is a failure.
run_limited() {
    (cd "$WORK" && timeout 60 "$MEDIUM/setup" "$@" 0<&- >"$OUT" 2>"$ERR")
    CODE=$?
    [ "$CODE" != 124 ] || fail "the program waited (arguments: $*)"
}

not_a_file='ist keine Datei, sondern ein Ordner, ein Gerät oder eine Pipe.'
# Answer files and logs that are no files: code 1 at once, the reason named.
while IFS='#' read -r args expected; do
    [ -n "$args" ] || continue
    IFS='|' read -r -a argv <<<"$args"
    rm -f "$WORK/h.log"
    run_limited --silent "${argv[@]}"
    expect_code 1 "$args"
    expect_nothing_done
    { grep -qF -- "$expected" "$ERR" || { [ -f "$WORK/h.log" ] && grep -qF -- "$expected" "$WORK/h.log"; }; } ||
        fail "no reason for $args: $expected"
done <<TABLE
--log=$WORK/fifo#Das Protokoll "$WORK/fifo" lässt sich nicht öffnen: es ist keine Datei
--log=$WORK/ordner#Das Protokoll "$WORK/ordner" lässt sich nicht öffnen: es ist keine Datei
--log=/dev/full#Das Protokoll "/dev/full" lässt sich nicht öffnen: es ist keine Datei
--save-answers=$WORK/fifo|--log=$WORK/h.log#Die Antwortdatei "$WORK/fifo" $not_a_file
--save-answers=/dev/full|--log=$WORK/h.log#Die Antwortdatei "/dev/full" $not_a_file
--load-answers=$WORK/fifo|--log=$WORK/h.log#Die Antwortdatei "$WORK/fifo" $not_a_file
--load-answers=$WORK/ordner|--log=$WORK/h.log#Die Antwortdatei "$WORK/ordner" $not_a_file
--load-answers=/dev/zero|--log=$WORK/h.log#Die Antwortdatei "/dev/zero" $not_a_file
--dir=Planung|--log=$WORK/h.log#Der Zielpfad "Planung" ist kein vollständiger Pfad.
--dir=/srv/a|--dir=/srv/b|--log=$WORK/h.log#Der Schalter --dir ist mehrfach angegeben.
--dir=Q:\\Planung|--log=$WORK/h.log#Das Laufwerk "Q:\\" des Zielpfads "Q:\\Planung" ist nicht erreichbar.
--dir=$MEDIUM|--log=$WORK/h.log#Der gewählte Pfad liegt im Ordner Dorv des Mediums oder enthält ihn.
--dir=$MEDIUM/Dorv/Glasora|--log=$WORK/h.log#Der gewählte Pfad liegt im Ordner Dorv des Mediums oder enthält ihn.
TABLE
[ ! -e "$MEDIUM/Dorv/Dorv" ] && [ ! -e "$MEDIUM/Dorv/Glasora/Dorv" ] || fail "something was copied into the medium"
dd if=/dev/urandom of="$WORK/gross.ini" bs=1024 count=1100 status=none
run_limited --silent --load-answers="$WORK/gross.ini"
expect_code 1 "an answer file of 1.1 MB"
grep -qF "Die Antwortdatei \"$WORK/gross.ini\" ist größer als 1 MB." "$ERR" || fail "no reason for the large answer file"
echo "no files and unusable targets: ok"

# A first installation gives a registry file; neither it nor the catalogue may become an
# answer file, directly or through a link.
run_limited --silent --stocks=Glasora
expect_code 0 "the first installation"
cp "$REGISTRY" "$WORK/registry.before"
cp "$MEDIUM/Setup.ini" "$WORK/setup.before"
ln -s "$REGISTRY" "$WORK/link.ini"
for target in "$REGISTRY" "$MEDIUM/Setup.ini" "$WORK/link.ini"; do
    run_limited --silent --stocks=Norholz --save-answers="$target"
    expect_code 1 "--save-answers=$target"
    grep -qF "ist keine Antwortdatei und wird nicht überschrieben." "$ERR" || fail "no reason for $target"
done
cmp -s "$REGISTRY" "$WORK/registry.before" || fail "the registry file was changed"
cmp -s "$MEDIUM/Setup.ini" "$WORK/setup.before" || fail "the catalogue was changed"
[ "$(registered_stocks)" = "Glasora " ] || fail "stocks were registered: $(registered_stocks)"
[ ! -e "$DRIVE_C/Dorv/Norholz" ] || fail "Norholz was copied"

# An answer file that cannot be written: nothing installed, code 1.
run_limited --silent --stocks=Norholz --save-answers="$WORK/fehlt/a.ini" --log="$WORK/w.log"
expect_code 1 "--save-answers into a missing folder"
expect_logged "$WORK/w.log" "Meldung: Die Antwortdatei \"$WORK/fehlt/a.ini\" konnte nicht geschrieben werden."
[ ! -e "$DRIVE_C/Dorv/Norholz" ] || fail "Norholz was copied although its answers were not recorded"

# An earlier answer file with a second (hard) link: replaced under its name, the link keeps
# the old answers.
printf '[Setup]\r\nInPlace=1\r\n' >"$WORK/alt.ini"
ln "$WORK/alt.ini" "$WORK/alt-link.ini"
run_limited --silent --stocks=Norholz --save-answers="$WORK/alt.ini"
expect_code 0 "--save-answers over an answer file"
grep -q '^Stocks=Norholz' "$WORK/alt.ini" || fail "the answer file was not replaced"
[ "$(cat "$WORK/alt-link.ini")" = "$(printf '[Setup]\r\nInPlace=1\r')" ] || fail "written through the hard link"
echo "answer file targets: ok"

# A stock whose section name holds a comma: named in quotes, recorded in quotes, replayed.
prepare_medium
mkdir -p "$MEDIUM/Dorv/Tonhagen, Sohn"
cp -r "$MEDIUM/Dorv/Tonhagen/." "$MEDIUM/Dorv/Tonhagen, Sohn/"
printf '[Tonhagen, Sohn]\r\nKurzform=Tonhagen Zweigwerk\r\nBestandsnummer=77\r\n' >>"$MEDIUM/Setup.ini"
run_limited --silent --stocks='"Tonhagen, Sohn",Glasora' --save-answers="$WORK/komma.ini"
expect_code 0 "a quoted stock name"
grep -qF 'Stocks=Glasora,"Tonhagen, Sohn"' "$WORK/komma.ini" || fail "answer file: $(cat -A "$WORK/komma.ini")"
rm -rf "${DRIVE_C:?}"/* "$REGISTRY"
run_limited --silent --load-answers="$WORK/komma.ini"
expect_code 0 "the replay of a quoted stock name"
[ "$(registered_stocks)" = "Glasora Tonhagen, Sohn " ] || fail "registered: $(registered_stocks)"
echo "stock names with commas: ok"

# Standard error a pipe nobody reads any more: the run goes to its end and its code.
prepare_medium
python3 - "$MEDIUM/setup" "$WORK/pipe.log" "$WORK" <<'PY' || fail "the run with a closed standard error did not end with 0"
import os, subprocess, sys
read_end, write_end = os.pipe()
os.close(read_end)
code = subprocess.call([sys.argv[1], "--silent", "--log=" + sys.argv[2]], stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=write_end, cwd=sys.argv[3])
sys.exit(code)
PY
expect_logged "$WORK/pipe.log" "Ende mit Exitcode 0: installiert oder registriert"
[ "$(registered_stocks)" = "Norholz Glasora Tonhagen Brausfeld " ] || fail "registered: $(registered_stocks)"
echo "closed standard error: ok"

# A log that fills up while the run goes on (here: the file size limit, as a full disk
# would): a warning on standard error, the installation done, code 1.
prepare_medium
head -c $((64 * 1024)) /dev/zero | tr '\0' '#' >"$WORK/voll.log"
(cd "$WORK" && ulimit -f 64 && trap '' XFSZ && exec "$MEDIUM/setup" --silent --log="$WORK/voll.log" 0<&- >"$OUT" 2>"$ERR")
CODE=$?
expect_code 1 "a log that cannot grow"
grep -qF "setup: Warnung: Das Protokoll \"$WORK/voll.log\" lässt sich nicht weiterschreiben" "$ERR" || fail "no warning"
[ "$(grep -c Warnung "$ERR")" = 1 ] || fail "the warning was given more than once"
[ "$(registered_stocks)" = "Norholz Glasora Tonhagen Brausfeld " ] || fail "registered: $(registered_stocks)"
echo "log that fails: ok"

# A file name on the medium with terminal controls: the progress line on a terminal shows
# it without them.
prepare_medium
printf 'Daten' >"$MEDIUM/Dorv/Glasora/$(printf '\033]0;Titel\007\033[2J')name.dat"
(cd "$WORK" && script -qec "\"$MEDIUM/setup\" --silent --stocks=Glasora --log=\"$WORK/t.log\"" /dev/null \
    </dev/null >"$WORK/terminal.out" 2>&1)
expect_logged "$WORK/t.log" "Ende mit Exitcode 0: installiert oder registriert"
grep -q $'\033\\]0;\\|\033\\[2J\\|\007' "$WORK/terminal.out" && fail "terminal controls from the medium reached the terminal"
grep -q 'Glasora' "$WORK/terminal.out" || fail "no progress shown: $(cat -A "$WORK/terminal.out")"
echo "terminal controls in names: ok"
