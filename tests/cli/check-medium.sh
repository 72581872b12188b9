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

# What the copy cannot read is an error of the medium: a FIFO as the database file, a FIFO and
# a socket in a stock, a file and a folder without the right to read them (checked as a user
# other than root, whom permissions do not stop), and a folder deeper than a search reaches
# (here beyond the longest path Linux opens). Names are printed without control characters.
rm -rf "$MEDIUM" && cp -r "$ROOT/examples/medium" "$MEDIUM" && cp "$SETUP_BIN" "$MEDIUM/setup"
rm "$MEDIUM/Dorv/Dorv_cbp.mdw" && mkfifo "$MEDIUM/Dorv/Dorv_cbp.mdw"
mkfifo "$MEDIUM/Dorv/Glasora/Sanitaer/rohr.dat"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$MEDIUM/Dorv/Glasora/Texturen/weiss.sock"
echo geheim >"$MEDIUM/Dorv/Norholz/Kataloge/geheim.dat" && chmod 000 "$MEDIUM/Dorv/Norholz/Kataloge/geheim.dat"
mkdir "$MEDIUM/Dorv/Norholz/Verschlossen" && echo x >"$MEDIUM/Dorv/Norholz/Verschlossen/a.dat"
chmod 000 "$MEDIUM/Dorv/Norholz/Verschlossen"
touch "$MEDIUM/Dorv/Norholz/Grafik/$(printf 'bild\033[2J\033]0;x\007.bmp')"
python3 - "$MEDIUM/Dorv/Brausfeld" <<'PY'
import os, sys
fd = os.open(sys.argv[1], os.O_RDONLY)
for level in range(20):  # 20 folders of 240 characters: far beyond 4096
    os.mkdir("T" * 240, dir_fd=fd)
    child = os.open("T" * 240, os.O_RDONLY, dir_fd=fd)
    os.close(fd)
    fd = child
os.close(os.open("tief.dat", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd))
PY
chmod a+rx "$WORK"
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
(cd "$MEDIUM" && "${as_user[@]}" "$MEDIUM/setup" --check-medium 0<&- >"$OUT" 2>"$ERR")
CODE=$?
chmod 755 "$MEDIUM/Dorv/Norholz/Verschlossen"
expect_code 7 "a medium with what cannot be read"
for finding in \
    'Fehler: Die Datenbankdatei ist keine gewöhnliche Datei (FIFO, Gerät oder Socket) | Dorv\Dorv_cbp.mdw | Setup: bricht jede Installation auf die Festplatte mit "Schwerwiegender Fehler beim Kopieren!" ab' \
    'Fehler: Keine gewöhnliche Datei (FIFO, Gerät oder Socket) | Dorv\Glasora\Sanitaer\rohr.dat | Setup: kann sie nicht kopieren und meldet sie als nicht kopiert' \
    'Fehler: Keine gewöhnliche Datei (FIFO, Gerät oder Socket) | Dorv\Glasora\Texturen\weiss.sock | Setup: kann sie nicht kopieren und meldet sie als nicht kopiert' \
    'Fehler: Datei nicht lesbar (keine Leserechte) | Dorv\Norholz\Kataloge\geheim.dat | Setup: kann sie nicht kopieren und meldet sie als nicht kopiert' \
    'Fehler: Ordner nicht lesbar | Dorv\Norholz\Verschlossen | Setup: übergeht ihn: was darin liegt, wird weder gemessen noch kopiert'; do
    grep -qxF "$finding" "$OUT" || fail "missing: $finding"
done
grep -q '^Fehler: Ordner liegt tiefer, als eine Verzeichnissuche reicht ([0-9]* Zeichen mit \\\*\.\*, höchstens 259) | Dorv\\Brausfeld\\TTT' "$OUT" ||
    fail "no finding for the folder too deep"
grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$OUT" && fail "control characters on standard output: $(grep -n $'\x1b' "$OUT" | cat -A | head -3)"
grep -qF 'bild [2J ]0;x .bmp' "$OUT" || fail "the name with control characters is not shown blanked"
echo "unreadable and special entries: ok"
echo "check medium: ok"
