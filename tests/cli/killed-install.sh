#!/bin/bash
# An installation killed with SIGKILL when 5/8 of its files are in place (in its third of four
# stocks): --status tells that it did not finish, the rerun copies only what is missing (at
# most 40 % of the files, by the log's per-stock counts), ends with 0 and equal to the medium,
# and a removal of all four leaves nothing. A record that cannot be written ends the run with
# 6, naming the record, and a removal still finds every file the run copied.
# KILLED_INSTALL_FILES_PER_STOCK sets the size (default 300 files per stock).
source "$(dirname "$0")/lib.sh" "$@"

per_stock=${KILLED_INSTALL_FILES_PER_STOCK:-300}
stocks="Erle Buche Eiche Linde"
total=$((4 * per_stock))
prepare_medium
python3 - "$MEDIUM" "$per_stock" $stocks <<'PY'
import os, sys
medium, per_stock, stocks = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
sections = b""
for n, stock in enumerate(stocks):
    for i in range(per_stock):
        folder = os.path.join(medium, "Dorv", stock, "Teil%d" % (i % 10))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "datei%d.dat" % i), "wb") as f:
            f.write((b"%s %d\r\n" % (stock.encode(), i)) * 800)
    sections += b"[%s]\r\nKurzform=Holz %s\r\nBestandsnummer=%d\r\n\r\n" % (stock.encode(), stock.encode(), 900 + n)
ini = os.path.join(medium, "Setup.ini")
data = open(ini, "rb").read()
open(ini, "wb").write(sections + data)
PY
target=$WORK/planung
records="$WORK/Kelvaro/Dateilisten"
list=$(tr ' ' ',' <<<"$stocks")

in_place() { find "$target/Dorv" -name 'datei*.dat' -type f 2>/dev/null | wc -l; }

(cd "$WORK" && exec "$MEDIUM/setup" --silent --threads=2 --dir="$target" --stocks="$list" --log="$WORK/first.log" \
    0<&- >"$OUT" 2>"$ERR") &
pid=$!
deadline=$((SECONDS + 120))
until [ "$(in_place)" -ge $((total * 5 / 8)) ]; do
    kill -0 $pid 2>/dev/null || fail "the program ended before 5/8 of the files were in place"
    [ $SECONDS -lt $deadline ] || fail "the copy did not get to 5/8"
    sleep 0.005
done
kill -KILL $pid
wait $pid 2>/dev/null
killed_at=$(in_place)
[ "$killed_at" -lt "$total" ] || fail "the copy had finished before it was killed"

run_setup --status
expect_code 0 "--status after the kill"
grep -q "Installation nicht abgeschlossen" "$OUT" || fail "--status does not tell that the installation did not finish"

run_setup --silent --threads=2 --dir="$target" --stocks="$list" --log="$WORK/again.log"
expect_code 0 "the rerun"
copied=$(log_texts "$WORK/again.log" | sed -n 's/^Bestand [A-Za-z]*: \([0-9]*\) Dateien kopiert.*/\1/p' | paste -sd+ | bc)
[ -n "$copied" ] || fail "the rerun logged no counts"
[ $((copied * 100)) -le $((total * 40)) ] || fail "the rerun copied $copied of $total files"
# What was whole in place at the kill stays, save the files in flight then.
[ "$copied" -le $((total - killed_at + 2)) ] || fail "the rerun copied $copied files, $((total - killed_at)) were missing"
for stock in $stocks; do
    diff -rq "$MEDIUM/Dorv/$stock" "$target/Dorv/$stock" >/dev/null || fail "$stock is not equal to the medium"
done
echo "killed at $killed_at of $total files in place; the rerun copied $copied"

run_setup --status
grep -q "nicht abgeschlossen" "$OUT" && fail "--status still tells of an unfinished run"
run_setup --silent --remove --stocks="$list" --log="$WORK/remove.log"
expect_code 0 "--remove of all four"
[ -z "$(ls -A "$target/Dorv" 2>/dev/null)" ] || fail "the removal left: $(ls -A "$target/Dorv")"
[ -z "$(ls -A "$records" 2>/dev/null)" ] || fail "records stay: $(ls -A "$records")"

# The record of Buche cannot be written (a folder has its name): exit 6, the record named,
# Buche not registered; a removal afterwards still takes each of its files.
mkdir -p "$records/Buche.txt"
run_setup --silent --dir="$target" --stocks=Erle,Buche --log="$WORK/record.log"
expect_code 6 "a record that cannot be written"
grep -qF "Die Dateiliste \"$(registry_path "$records/Buche.txt" | sed 's/\\\\/\\/g')\" kann nicht geschrieben werden." \
    "$WORK/record.log" || fail "the log does not name the record"
[ "$(registered_stocks)" = "Erle " ] || fail "registered: $(registered_stocks)"
rmdir "$records/Buche.txt"
run_setup --silent --remove --stocks=Erle,Buche --log="$WORK/remove2.log"
expect_code 0 "--remove after the record failed"
[ -z "$(ls -A "$target/Dorv" 2>/dev/null)" ] || fail "the removal left: $(ls -A "$target/Dorv")"
# Nor can its journal (a folder again): nothing is copied, exit 6, the journal named.
mkdir -p "$records/Buche.journal"
run_setup --silent --dir="$target" --stocks=Erle,Buche --log="$WORK/journal.log"
expect_code 6 "a journal that cannot be written"
grep -qF "Die Dateiliste \"$(registry_path "$records/Buche.journal" | sed 's/\\\\/\\/g')\" kann nicht geschrieben werden." \
    "$WORK/journal.log" || fail "the log does not name the journal"
[ -z "$(find "$target/Dorv" -type f 2>/dev/null)" ] || fail "files were copied without their journal"
rmdir "$records/Buche.journal"
echo "killed installation: ok"
