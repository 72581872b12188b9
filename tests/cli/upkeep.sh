#!/bin/bash
# Looking after installed stocks without a terminal: status, verify, repair and remove;
# exit codes, log, files and registry.
source "$(dirname "$0")/lib.sh" "$@"

prepare_medium
TARGET=$WORK/Planung/Dorv
run_setup --silent --dir="$WORK/Planung" --stocks=Glasora,Norholz --log="$WORK/install.log"
expect_code 0 "install"

run_setup --verify --log="$WORK/verify.log"
expect_code 0 "--verify of a fresh installation"
expect_logged "$WORK/verify.log" "Ende mit Exitcode 0: alles in Ordnung"
grep -q '^Prüfe Glasora (4 Dateien)$' "$ERR" || fail "no progress line for Glasora"

# A changed byte and a deleted file: both named, nothing written.
changed=$TARGET/Glasora/Texturen/weiss.bmp
deleted=$TARGET/Norholz/Kataloge/Oberschraenke.dat
printf 'X' | dd of="$changed" bs=1 seek=3 conv=notrunc 2>/dev/null
rm "$deleted"
before=$(ls -lR --time-style=full-iso "$TARGET"; cat "$REGISTRY")
run_setup --verify --log="$WORK/verify.log"
expect_code 7 "--verify after damage"
expect_logged "$WORK/verify.log" "Bestand Glasora: $(registry_path "$changed" | sed 's/\\\\/\\/g') anderer Inhalt"
expect_logged "$WORK/verify.log" "Bestand Norholz: $(registry_path "$deleted" | sed 's/\\\\/\\/g') fehlt"
[ "$before" = "$(ls -lR --time-style=full-iso "$TARGET"; cat "$REGISTRY")" ] || fail "--verify changed something"

run_setup --repair --log="$WORK/repair.log"
expect_code 0 "--repair"
expect_copy_of "$MEDIUM/Dorv/Glasora" "$TARGET/Glasora"
expect_copy_of "$MEDIUM/Dorv/Norholz" "$TARGET/Norholz"
run_setup --verify
expect_code 0 "--verify after --repair"

# Remove one stock; a file the user added stays and is named.
echo "meine Notiz" >"$TARGET/Glasora/Sanitaer/notiz.txt"
run_setup --remove --stocks=glasora --log="$WORK/remove.log"
expect_code 4 "--remove with an added file"
[ "$(registered_stocks)" = "Norholz " ] || fail "registered after --remove: $(registered_stocks)"
[ "$(cd "$TARGET/Glasora" && find . -type f)" = "./Sanitaer/notiz.txt" ] ||
    fail "left in Glasora: $(cd "$TARGET/Glasora" && find .)"
expect_logged "$WORK/remove.log" "Bleibt: Sanitaer\\notiz.txt (nicht von der Installation oder seitdem geändert)"
expect_copy_of "$MEDIUM/Dorv/Norholz" "$TARGET/Norholz"
[ -f "$TARGET/Dorv_cbp.mdw" ] || fail "the database file went while Norholz still uses it"

run_setup --status
expect_code 0 "--status"
[ "$(cat "$OUT")" = "$(printf 'Abschnitt\tHerstellername\tBestandsnummer\tPfad\tZustand\tMedium\nNorholz\tNorholz Küchen\t1017\t%s\tOrdner vorhanden\tgleiche Bestandsnummer' "$(registry_path "$TARGET/Norholz" | sed 's/\\\\/\\/g')")" ] ||
    fail "status table"

run_setup --remove --stocks=Glasora
expect_code 2 "--remove of a stock that is not registered"
run_setup --remove
expect_code 1 "--remove without --stocks"
grep -q -- "--remove braucht --stocks" "$ERR" || fail "no reason for refusing --remove"

# Bad input: a broken file list deletes nothing; a stock folder replaced by a link is not
# followed. Either way the key goes, the files stay, and the other stock is removed.
prepare_medium
rm -rf "$WORK/Kelvaro" "$WORK/Planung"
run_setup --silent --dir="$WORK/Planung" --stocks=Glasora,Norholz,Brausfeld
expect_code 0 "second install"
printf 'DORV-Dateiliste 1\r\nOrdner=C:\\x\r\nDatei=1\t1\t..\\..\\etc\\passwd\r\n' >"$WORK/Kelvaro/Dateilisten/Glasora.txt"
mkdir "$WORK/elsewhere" && cp -r "$TARGET/Norholz/." "$WORK/elsewhere/" && rm -rf "$TARGET/Norholz"
ln -s "$WORK/elsewhere" "$TARGET/Norholz"
run_setup --remove --stocks=Glasora,Norholz,Brausfeld --log="$WORK/bad.log"
expect_code 4 "--remove with bad input"
[ -z "$(registered_stocks)" ] || fail "keys left: $(registered_stocks)"
expect_copy_of "$MEDIUM/Dorv/Glasora" "$TARGET/Glasora"
expect_copy_of "$MEDIUM/Dorv/Norholz" "$WORK/elsewhere"
[ ! -e "$TARGET/Brausfeld" ] || fail "Brausfeld was not removed"
grep -q "liegt nicht im Ordner des Bestands" "$WORK/bad.log" || fail "the broken list is not named"
grep -q "Regel \"keiner Verknüpfung folgen\": der Ordner .* ist eine Verknüpfung" "$WORK/bad.log" || fail "the link is not named"
echo "PASS"
