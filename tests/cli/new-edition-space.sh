#!/bin/bash
# A new edition on a nearly full drive (a small tmpfs as drive T:): a stock of 5,000 files
# whose full size is more than the drive has free installs as a new edition over its own
# earlier installation, because the check counts what the copy adds (5 % of the files
# changed, 1 % new, 1 % dropped); with one cluster less free it is refused with the message
# and nothing is copied. The dry run and the log name the stock's size and what the new
# edition needs; --all counts the whole stock again.
source "$(dirname "$0")/lib.sh" "$@"

SMALL=$WORK/small
mkdir -p "$SMALL"
if ! mount -t tmpfs -o size=160m tmpfs "$SMALL" 2>/dev/null; then
    # Without the right to mount, a user namespace of our own gives it.
    if [ -z "${NEW_EDITION_SPACE_UNSHARED:-}" ] && unshare -rm true 2>/dev/null; then
        rm -rf "$WORK"
        NEW_EDITION_SPACE_UNSHARED=1 exec unshare -rm bash "$0" "$@"
    fi
    fail "no tmpfs can be mounted here, not even in a user namespace of our own"
fi
cleanup() { umount "$SMALL" 2>/dev/null; rm -rf "$WORK"; }
export SETUP_DRIVE_T=$SMALL
TARGET=$SMALL/Planung/Dorv/Glasora
STOCK=$MEDIUM/Dorv/Glasora

prepare_medium
rm -rf "$STOCK"
python3 "$ROOT/scripts/make-edition.py" first "$STOCK" 5000 || fail "cannot make the stock"
run_setup --silent '--dir=T:\Planung' --stocks=Glasora --log="$WORK/first.log"
expect_code 0 "first edition"
expect_copy_of "$STOCK" "$TARGET"

python3 "$ROOT/scripts/make-edition.py" next "$STOCK" || fail "cannot make the next edition"
[ "$(find "$STOCK" -type f | wc -l)" = 5000 ] || fail "the new edition does not have 5000 files"
snapshot() { (cd "$TARGET" && find . -printf '%p %s %T@ %i\n' | sort); }
before=$(snapshot)

# The dry run: the stock's size and what its new edition needs.
run_setup --plan '--dir=T:\Planung' --stocks=Glasora --threads=8
expect_code 0 "--plan of the new edition"
stock_line=$(grep '^Plan: Bestand Glasora ' "$OUT") || fail "no stock line in the plan"
full=$(sed -n 's/^Plan: Bestand Glasora (Glasora): \([0-9]*\) K, 5000 Dateien; als neue Ausgabe über die bisherige Installation benötigt \([0-9]*\) K$/\1/p' <<<"$stock_line")
need=$(sed -n 's/^Plan: .* benötigt \([0-9]*\) K$/\1/p' <<<"$stock_line")
[ -n "$full" ] && [ -n "$need" ] || fail "the stock line does not name size and need: $stock_line"
required=$(sed -n 's/^Plan: benötigt \([0-9]*\) K, frei [0-9]* K.*$/\1/p' "$OUT")
[ "$required" = $((78 + need)) ] || fail "the plan needs $required K, not 78 K and the new edition's $need K"
# What the copy adds is far below the stock, and above what the changed and new files hold.
written_k=$(find "$STOCK" -type f -newermt @1700000001 -printf '%s\n' | awk '{ k += int($1 / 4096 + 1) * 4 } END { print k }')
[ "$need" -lt $((full / 5)) ] || fail "the new edition needs $need K of the stock's $full K"
[ "$need" -gt $((written_k - full / 10)) ] || fail "the new edition needs $need K, its written files take $written_k K"

# T: gets exactly as much room as the new edition needs (in whole clusters), less one cluster.
free_bytes() { stat -f -c '%a %S' "$SMALL" | awk '{ print $1 * $2 }'; }
fit_bytes=$(( (required * 1024 + 4095) / 4096 * 4096 ))
filler=$SMALL/belegt.bin
fallocate -l $(( $(free_bytes) - fit_bytes + 4096 )) "$filler" || fail "cannot fill the drive"
[ "$(free_bytes)" = $((fit_bytes - 4096)) ] || fail "the drive has $(free_bytes) bytes free, not $((fit_bytes - 4096))"
[ $((full + 78)) -gt $(( $(free_bytes) / 1024 )) ] || fail "the stock's full size fits the drive: no test"

run_setup --silent '--dir=T:\Planung' --stocks=Glasora --threads=8 --log="$WORK/short.log"
expect_code 3 "one cluster short"
expect_logged "$WORK/short.log" "Meldung: Der Festplattenplatz reicht nicht zum Kopieren! / Bitte überprüfen Sie Ihre Angaben!"
expect_logged "$WORK/short.log" "Bestand Glasora: $full K; als neue Ausgabe über die bisherige Installation benötigt $need K"
[ "$(snapshot)" = "$before" ] || fail "the refused run changed the installation"

truncate -s $(( $(stat -c %s "$filler") - 4096 )) "$filler"
[ "$(free_bytes)" = "$fit_bytes" ] || fail "the drive has $(free_bytes) bytes free, not $fit_bytes"
run_setup --silent '--dir=T:\Planung' --stocks=Glasora --threads=8 --log="$WORK/fits.log"
expect_code 0 "the new edition that fits"
expect_logged "$WORK/fits.log" "Bestand Glasora: $full K; als neue Ausgabe über die bisherige Installation benötigt $need K"
expect_logged "$WORK/fits.log" "Bestand Glasora: 300 Dateien kopiert, 4700 unverändert gelassen, 50 entfernt"
differences=$(diff -rq "$STOCK" "$TARGET") || fail "installation and new medium differ: $differences"
[ -z "$(find "$SMALL" -name '*.tmp')" ] || fail "temporary files were left: $(find "$SMALL" -name '*.tmp')"

# --all copies every file again and so counts the whole stock, as a first installation does.
run_setup --plan --all '--dir=T:\Planung' --stocks=Glasora
expect_code 3 "--plan --all"
grep -qx "Plan: Bestand Glasora (Glasora): [0-9]* K, 5000 Dateien" "$OUT" || fail "--all: $(grep '^Plan: Bestand' "$OUT")"
grep -q "^Plan: benötigt $((78 + $(sed -n 's/^Plan: Bestand Glasora (Glasora): \([0-9]*\) K.*/\1/p' "$OUT"))) K, .*: der Platz reicht nicht$" "$OUT" ||
    fail "--all does not count the whole stock: $(grep '^Plan: benötigt' "$OUT")"
echo "new edition space: ok"
