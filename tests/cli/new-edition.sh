#!/bin/bash
# A new edition of a stock installed over the old one without a terminal: unchanged files
# are left, changed and new ones copied, dropped ones removed (a file the user added stays);
# the log names how many files were in flight and the counts; --all copies everything.
source "$(dirname "$0")/lib.sh" "$@"

prepare_medium
TARGET=$WORK/Planung/Dorv/Glasora
run_setup --silent --dir="$WORK/Planung" --stocks=Glasora --log="$WORK/first.log"
expect_code 0 "first edition"
expect_copy_of "$MEDIUM/Dorv/Glasora" "$TARGET"
expect_logged "$WORK/first.log" "Bestand Glasora: 4 Dateien kopiert, 0 unverändert gelassen, 0 entfernt"
# The copy keeps the medium's modification times.
[ "$(stat -c %Y "$MEDIUM/Dorv/Glasora/Texturen/weiss.bmp")" = "$(stat -c %Y "$TARGET/Texturen/weiss.bmp")" ] ||
    fail "the copy did not keep the modification time"

# The second edition: one file changed, one new, one gone; the user added a file.
printf 'zweite Ausgabe\n' >"$MEDIUM/Dorv/Glasora/Sanitaer/Waschtisch/wt60.dat"
touch -d '+1 minute' "$MEDIUM/Dorv/Glasora/Sanitaer/Waschtisch/wt60.dat"
printf 'neu\n' >"$MEDIUM/Dorv/Glasora/Texturen/neu.bmp"
rm "$MEDIUM/Dorv/Glasora/Sanitaer/WC/wand_wc.dat"
printf 'eigene Notiz\n' >"$TARGET/notiz.txt"
before_kept=$(stat -c %i "$TARGET/Texturen/weiss.bmp")

run_setup --silent --dir="$WORK/Planung" --stocks=Glasora --threads=4 --log="$WORK/second.log"
expect_code 0 "second edition"
expect_logged "$WORK/second.log" "Dateien zugleich in Arbeit: 4 (vom Aufruf vorgegeben)"
expect_logged "$WORK/second.log" "Bestand Glasora: 2 Dateien kopiert, 2 unverändert gelassen, 1 entfernt"
expect_logged "$WORK/second.log" "Entfernt (nicht mehr auf dem Medium): Z:$(tr / '\\' <<<"$TARGET")\\Sanitaer\\WC\\wand_wc.dat"
[ "$(stat -c %i "$TARGET/Texturen/weiss.bmp")" = "$before_kept" ] || fail "an unchanged file was written again"
# The installation equals the new medium, but for the user's file.
differences=$(diff -rq "$MEDIUM/Dorv/Glasora" "$TARGET")
[ "$differences" = "Only in $TARGET: notiz.txt" ] || fail "installation and new medium differ: $differences"
[ "$(registered_stocks)" = "Glasora " ] || fail "registered: $(registered_stocks)"

# The record lists what the installation holds now; a remove takes exactly that away.
run_setup --remove --stocks=Glasora --log="$WORK/remove.log"
expect_code 4 "--remove after the new edition"
[ "$(cd "$TARGET" && find . -type f)" = "./notiz.txt" ] || fail "left after the removal: $(cd "$TARGET" && find . -type f)"

# --all copies every file again; the number in flight is chosen by the medium's kind.
prepare_medium
run_setup --silent --dir="$WORK/Planung2" --stocks=Glasora --log="$WORK/third.log"
run_setup --silent --dir="$WORK/Planung2" --stocks=Glasora --all --log="$WORK/third.log"
expect_code 0 "--all"
expect_logged "$WORK/third.log" "Bestand Glasora: 4 Dateien kopiert, 0 unverändert gelassen, 0 entfernt"
log_texts "$WORK/third.log" | grep -q '^Dateien zugleich in Arbeit: [148] (das Medium liegt\|^Dateien zugleich in Arbeit: 4 (die Art des Laufwerks' ||
    fail "the log does not say how many files are in flight and why"

# Numbers outside 1 to 64 are refused before anything is done.
for threads in 0 65 zwei ""; do
    prepare_medium
    run_setup --silent --dir="$WORK/Planung3" --threads="$threads"
    expect_code 1 "--threads=$threads"
    expect_nothing_done
    [ ! -e "$WORK/Planung3" ] || fail "--threads=$threads: something was copied"
done
exit 0
