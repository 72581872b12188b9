#!/bin/bash
# A file the user edits while keeping its size and time (touch -r): the record's fingerprint
# tells it apart. A new edition that drops it and a removal keep it and name it; a verify
# against the record finds it (exit 7), and so does a verify without the medium.
source "$(dirname "$0")/lib.sh" "$@"

edit_keeping_time() {  # file: the same size, other bytes, the old time
    local file=$1
    cp -p "$file" "$WORK/kept-time"
    printf 'Y' | dd of="$file" bs=1 seek=0 conv=notrunc 2>/dev/null
    touch -r "$WORK/kept-time" "$file"
    [ "$(stat -c %s "$file")" = "$(stat -c %s "$WORK/kept-time")" ] || fail "the edit changed the size"
    cmp -s "$file" "$WORK/kept-time" && fail "the edit changed nothing"
    return 0
}

prepare_medium
TARGET=$WORK/Planung/Dorv/Glasora
run_setup --silent --dir="$WORK/Planung" --stocks=Glasora --log="$WORK/first.log"
expect_code 0 "first edition"
grep -q $'^Datei=[0-9]*\t[0-9]*\txxh3:[0-9a-f]\{32\}\t' "$WORK/Kelvaro/Dateilisten/Glasora.txt" ||
    fail "the record keeps no fingerprints: $(cat "$WORK/Kelvaro/Dateilisten/Glasora.txt")"

run_setup --verify --against-record --log="$WORK/verify.log"
expect_code 0 "--verify --against-record of a fresh installation"
log_texts "$WORK/verify.log" | grep -q "gegen seine Dateiliste vom [0-9-]* [0-9:]* UTC .*nicht gegen ein Medium" ||
    fail "the log does not say it compared with the record: $(log_texts "$WORK/verify.log")"

# Edited in place, size and time kept: a verify by the medium finds it by its bytes, a verify
# against the record by its fingerprint.
edited=$TARGET/Texturen/weiss.bmp
edit_keeping_time "$edited"
run_setup --verify --against-record --log="$WORK/verify.log"
expect_code 7 "--verify --against-record after an edit"
expect_logged "$WORK/verify.log" "Bestand Glasora: $(registry_path "$edited" | sed 's/\\\\/\\/g') anderer Inhalt"
# Without the medium beside the program the record is what it compares with.
mv "$MEDIUM/Setup.ini" "$MEDIUM/Setup.ini.weg"
run_setup --verify --log="$WORK/verify.log"
expect_code 7 "--verify without the medium"
expect_logged "$WORK/verify.log" "Bestand Glasora: $(registry_path "$edited" | sed 's/\\\\/\\/g') anderer Inhalt"
mv "$MEDIUM/Setup.ini.weg" "$MEDIUM/Setup.ini"

# The new edition drops the edited file: it stays, and the log names it.
before=$(cat "$edited")
rm "$MEDIUM/Dorv/Glasora/Texturen/weiss.bmp"
run_setup --silent --dir="$WORK/Planung" --stocks=Glasora --log="$WORK/second.log"
expect_code 0 "second edition"
[ "$(cat "$edited")" = "$before" ] || fail "the new edition deleted the edited file"
expect_logged "$WORK/second.log" "Bleibt (seit der Installation geändert, nicht mehr auf dem Medium): Z:$(tr / '\\' <<<"$edited")"

# A removal keeps it too (the file the new edition kept stays recorded as installed).
edited2=$TARGET/Sanitaer/Waschtisch/wt60.dat
edit_keeping_time "$edited2"
run_setup --remove --stocks=Glasora --log="$WORK/remove.log"
expect_code 4 "--remove with an edited file"
[ -f "$edited2" ] || fail "--remove deleted the edited file"
expect_logged "$WORK/remove.log" "Bleibt: Sanitaer\\Waschtisch\\wt60.dat (Inhalt seit der Installation geändert)"
left=$(cd "$TARGET" && find . -type f | sort)
[ "$left" = "$(printf './Sanitaer/Waschtisch/wt60.dat\n./Texturen/weiss.bmp')" ] || fail "left after the removal: $left"
exit 0
