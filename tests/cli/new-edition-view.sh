#!/bin/bash
# A new edition deletes only on a positive view of the medium: a stock's folder that holds no
# file on the medium leaves the installation, its record and its key alone and the run does
# not end with 0; a file that became a folder and a folder that became a file make room for
# the new entry when they are the installation's and unchanged, and a rerun converges.
source "$(dirname "$0")/lib.sh" "$@"

TARGET=$WORK/Planung/Dorv/Glasora
files_of() { (cd "$1" && find . -type f | sort); }

# The stock's folder on the medium emptied; another stock still has its files.
prepare_medium
run_setup --silent --dir="$WORK/Planung" --stocks=Glasora,Norholz --log="$WORK/first.log"
expect_code 0 "first edition"
installed=$(files_of "$TARGET")
key_before=$(registry_value Glasora Pfad)
record=$(find "$DRIVE_C" "$WORK" -name 'Glasora.txt' -path '*Dateilisten*' | head -n 1)
[ -n "$record" ] || fail "no record of Glasora"
record_before=$(cat "$record")
rm -r "$MEDIUM/Dorv/Glasora"/*
run_setup --silent --dir="$WORK/Planung" --stocks=Glasora,Norholz --log="$WORK/emptied.log"
expect_code 4 "new edition with the stock's folder emptied"
[ "$(files_of "$TARGET")" = "$installed" ] || fail "installed files went: $(files_of "$TARGET")"
[ "$(registry_value Glasora Pfad)" = "$key_before" ] || fail "the key changed: $(registry_value Glasora Pfad)"
[ "$(cat "$record")" = "$record_before" ] || fail "the record changed"
medium_folder="Z:$(tr / '\\' <<<"$MEDIUM/Dorv/Glasora")"
log_texts "$WORK/emptied.log" | grep -qF "Der Ordner \"$medium_folder\" enthält auf dem Medium keine Datei." ||
    fail "the log does not name the emptied folder"
expect_logged "$WORK/emptied.log" "Nicht kopiert: $medium_folder"
grep -q "Ende mit Exitcode 4" <(log_texts "$WORK/emptied.log") || fail "the log's last line is not exit code 4"

# That stock alone: nothing to copy, nothing touched.
run_setup --silent --dir="$WORK/Planung" --stocks=Glasora --log="$WORK/alone.log"
[ "$CODE" != 0 ] || fail "the emptied stock alone ended with 0"
[ "$(files_of "$TARGET")" = "$installed" ] || fail "installed files went: $(files_of "$TARGET")"

# A file that became a folder and a folder that became a file.
prepare_medium
run_setup --silent --dir="$WORK/Planung" --stocks=Glasora --log="$WORK/kinds1.log"
expect_code 0 "first edition before the change of kinds"
rm "$MEDIUM/Dorv/Glasora/Texturen/weiss.bmp"
mkdir "$MEDIUM/Dorv/Glasora/Texturen/weiss.bmp"
printf 'jetzt ein Ordner\n' >"$MEDIUM/Dorv/Glasora/Texturen/weiss.bmp/inhalt.dat"
rm -r "$MEDIUM/Dorv/Glasora/Sanitaer/WC"
printf 'jetzt eine Datei\n' >"$MEDIUM/Dorv/Glasora/Sanitaer/WC"
run_setup --silent --dir="$WORK/Planung" --stocks=Glasora --log="$WORK/kinds2.log"
expect_code 0 "new edition with changed kinds"
differences=$(diff -rq "$MEDIUM/Dorv/Glasora" "$TARGET")
[ -z "$differences" ] || fail "installation and new medium differ: $differences"
run_setup --silent --dir="$WORK/Planung" --stocks=Glasora --log="$WORK/kinds3.log"
expect_code 0 "rerun after the change of kinds"
expect_logged "$WORK/kinds3.log" "Bestand Glasora: 0 Dateien kopiert, 4 unverändert gelassen, 0 entfernt"
run_setup --verify --log="$WORK/kinds-verify.log"
expect_code 0 "--verify after the change of kinds"

# The same with the user's hand in both: the old entries stay, the new ones fail, named.
prepare_medium
run_setup --silent --dir="$WORK/Planung" --stocks=Glasora --log="$WORK/user1.log"
printf 'vom Benutzer\n' >"$TARGET/Texturen/weiss.bmp"
printf 'eigene Notiz\n' >"$TARGET/Sanitaer/WC/notiz.txt"
rm "$MEDIUM/Dorv/Glasora/Texturen/weiss.bmp"
mkdir "$MEDIUM/Dorv/Glasora/Texturen/weiss.bmp"
printf 'jetzt ein Ordner\n' >"$MEDIUM/Dorv/Glasora/Texturen/weiss.bmp/inhalt.dat"
rm -r "$MEDIUM/Dorv/Glasora/Sanitaer/WC"
printf 'jetzt eine Datei\n' >"$MEDIUM/Dorv/Glasora/Sanitaer/WC"
for run in 2 3; do
    run_setup --silent --dir="$WORK/Planung" --stocks=Glasora --log="$WORK/user$run.log"
    expect_code 4 "new edition over the user's entries (run $run)"
    [ "$(cat "$TARGET/Texturen/weiss.bmp")" = "vom Benutzer" ] || fail "the user's file was touched"
    [ -f "$TARGET/Sanitaer/WC/wand_wc.dat" ] || fail "a file in the way was deleted"
    [ -f "$TARGET/Sanitaer/WC/notiz.txt" ] || fail "the user's note was deleted"
    expect_logged "$WORK/user$run.log" "Nicht kopiert: Z:$(tr / '\\' <<<"$MEDIUM/Dorv/Glasora/Texturen/weiss.bmp/inhalt.dat")"
    expect_logged "$WORK/user$run.log" "Nicht kopiert: Z:$(tr / '\\' <<<"$MEDIUM/Dorv/Glasora/Sanitaer/WC")"
done
exit 0
