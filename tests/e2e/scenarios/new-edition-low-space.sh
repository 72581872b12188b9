#!/bin/bash
# A new edition on a nearly full drive (a small tmpfs as drive T:): over its own earlier
# installation, a stock of 500 files whose full size is far more than T: has free counts
# what its copy adds (5 % of the files changed, 1 % new, 1 % dropped). With one cluster less
# free than that the real pages show the figures, refuse with the message and copy nothing;
# with exactly that much free the new edition installs and equals the new medium. The plan
# and the log name the stock's size and what the new edition needs.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
SMALL=$WINE_ENV_DIR/small
mkdir -p "$SMALL"
if ! mount -t tmpfs -o size=64m tmpfs "$SMALL" 2>/dev/null; then
  e2e_fail "no tmpfs can be mounted here (the scenario needs the right to mount)"
fi
trap 'timeout 20 "$WINESERVER" -k >/dev/null 2>&1; umount "$SMALL" 2>/dev/null || umount -l "$SMALL"; wine_env_cleanup' EXIT
wine_env_map_drive t "$SMALL" || e2e_fail "cannot map drive T:"
STOCK=$E2E_MEDIUM/Dorv/Glasora
TARGET=$SMALL/Planung/Dorv/Glasora
rm -rf "$STOCK"
python3 "$E2E_SOURCE_ROOT/scripts/make-edition.py" first "$STOCK" 500 || e2e_fail "cannot make the stock"

E2E_LOG=$E2E_DRIVE_C/setup.log
e2e_run_setup /VERYSILENT '/DIR=T:\Planung' /STOCKS=Glasora '/LOG=C:\setup.log'
e2e_expect_code 0 "first edition"
e2e_expect_same_tree "$STOCK" "$TARGET"
python3 "$E2E_SOURCE_ROOT/scripts/make-edition.py" next "$STOCK" || e2e_fail "cannot make the next edition"
snapshot() { (cd "$SMALL" && find . -printf '%p %s %T@\n' | sort); }

E2E_LOG=$E2E_DRIVE_C/plan.log
e2e_run_setup /PLAN '/DIR=T:\Planung' /STOCKS=Glasora '/LOG=C:\plan.log'
e2e_expect_code 0 "/PLAN of the new edition"
stock_line=$(e2e_log_texts | grep '^Plan: Bestand Glasora ') || e2e_fail "no stock line in the plan"
full=$(sed -n 's/^Plan: Bestand Glasora (Glasora): \([0-9]*\) K, 500 Dateien; als neue Ausgabe über die bisherige Installation benötigt [0-9]* K$/\1/p' <<<"$stock_line")
need=$(sed -n 's/^Plan: .* benötigt \([0-9]*\) K$/\1/p' <<<"$stock_line")
[ -n "$full" ] && [ -n "$need" ] || e2e_fail "the plan does not name the stock's size and the new edition's need: $stock_line"
required=$((78 + need))
e2e_log_texts | grep -q "^Plan: benötigt $required K, frei [0-9]* K$" || e2e_fail "the plan does not need $required K"

# T: keeps one cluster less than the new edition needs, in whole clusters.
cluster=$(stat -f -c %S "$SMALL")
free_bytes() { stat -f -c '%a %S' "$SMALL" | awk '{ print $1 * $2 }'; }
fit=$(( (required * 1024 + cluster - 1) / cluster * cluster ))
fallocate -l $(( $(free_bytes) - fit + cluster )) "$SMALL/belegt.bin" || e2e_fail "cannot fill drive T:"
short_k=$(( (fit - cluster) / 1024 ))
[ $((78 + full)) -gt "$short_k" ] || e2e_fail "the whole stock fits T: as well: no test"
before=$(snapshot)

cat >"$E2E_DRIVE_C/antworten.ini" <<'INI'
[Setup]
Dir=T:\Planung
Type=custom
Stocks=Glasora
INI
e2e_flow <<FLOW
arguments /LOADINF=C:\antworten.ini
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
click 1012
window Installationsart wählen
click 1012
window Auswahl der zu installierenden Datenbestände
list-checked 1028 Glasora
list-text 1028 Glasora 1 $need K
text 1030 $required K
click 1012
window Kopiervorgang läuft
text 1031 Freier Festplattenspeicher: $short_k K
text 1030 Größe der zu installierenden Files: $required K
message "Der Festplattenplatz reicht nicht zum Kopieren!\nBitte überprüfen Sie Ihre Angaben!"
window Auswahl der zu installierenden Datenbestände
click 2
message Setupvorgang abgebrochen
exit
FLOW
[ "$(snapshot)" = "$before" ] || e2e_fail "the refused copy changed drive T:"

truncate -s $(( $(stat -c %s "$SMALL/belegt.bin") - cluster )) "$SMALL/belegt.bin"
[ "$(free_bytes)" = "$fit" ] || e2e_fail "drive T: has $(free_bytes) bytes free, not $fit"
E2E_LOG=$E2E_DRIVE_C/setup.log
e2e_run_setup /VERYSILENT '/DIR=T:\Planung' /STOCKS=Glasora '/LOG=C:\setup.log'
e2e_expect_code 0 "the new edition that fits"
e2e_log_has "Bestand Glasora: $full K; als neue Ausgabe über die bisherige Installation benötigt $need K"
e2e_log_has "Bestand Glasora: 30 Dateien kopiert, 470 unverändert gelassen, 5 entfernt"
e2e_expect_same_tree "$STOCK" "$TARGET"
echo "e2e: new-edition-low-space passed"
