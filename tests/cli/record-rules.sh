#!/bin/bash
# Remove and repair act only on what the stock's record proves: a stock registered in place
# on a second copy of the medium (or the medium through a bind mount) loses only its key;
# a repair whose "Pfad" leads elsewhere writes nothing; a key name that is a path is left
# alone; a removal stopped after its key went is listed and finished; a second run waits for
# the machine-wide lock and gives up.
source "$(dirname "$0")/lib.sh" "$@"

tree_state() { (cd "$1" && find . -printf '%p %s %T@ %m\n' | sort && find . -type f -exec md5sum {} + | sort); }
record_of() { echo "$WORK/Kelvaro/Dateilisten/$1.txt"; }

# Replaces the "Pfad" of the only stock's key in the registry file.
set_pfad() {
    local value
    value=$(registry_path "$1")
    sed -i "s|^\"Pfad\"=.*\r\$|\"Pfad\"=\"${value//\\/\\\\}\"\r|" "$REGISTRY"
}

# 1. Registered in place on a second copy of the medium, removed with the program of the first.
prepare_medium
SHARE=$WORK/share
cp -a "$MEDIUM" "$SHARE"
(cd "$WORK" && "$SHARE/setup" --silent --in-place --stocks=Glasora 0<&- >"$OUT" 2>"$ERR") || fail "registering in place on the share"
grep -q '^Art=am Ort registriert' "$(record_of Glasora)" || fail "no in-place record"
share_before=$(tree_state "$SHARE")
run_setup --remove --stocks=Glasora --log="$WORK/share.log"
expect_code 0 "--remove of a stock registered in place on a share"
[ "$share_before" = "$(tree_state "$SHARE")" ] || fail "the share was changed"
[ -z "$(registered_stocks)" ] || fail "key left: $(registered_stocks)"
[ ! -e "$(record_of Glasora)" ] || fail "the record stays"
grep -q "am Ort registriert" "$WORK/share.log" || fail "the log does not say why nothing was deleted"

# The same medium through a second path (a bind mount), where the system allows one.
mkdir "$WORK/bind"
if mount --bind "$MEDIUM" "$WORK/bind" 2>/dev/null; then
    (cd "$WORK" && "$WORK/bind/setup" --silent --in-place --stocks=Glasora 0<&- >"$OUT" 2>"$ERR")
    before=$(tree_state "$MEDIUM")
    run_setup --remove --stocks=Glasora
    code=$CODE
    after=$(tree_state "$MEDIUM")
    umount "$WORK/bind"
    CODE=$code
    expect_code 0 "--remove of a stock registered in place through a bind mount"
    [ "$before" = "$after" ] || fail "the medium was changed through its second path"
else
    echo "bind mount not possible here; the second copy stands for it"
fi

# Registered by an older version (no record): the key goes, the files stay and are named.
(cd "$WORK" && "$SHARE/setup" --silent --in-place --stocks=Glasora 0<&- >"$OUT" 2>"$ERR")
rm "$(record_of Glasora)"
run_setup --remove --stocks=Glasora --log="$WORK/old.log"
expect_code 4 "--remove without a record"
[ "$share_before" = "$(tree_state "$SHARE")" ] || fail "the share was changed (no record)"
grep -q "keine Dateiliste (von einer älteren Version registriert)" "$WORK/old.log" || fail "no reason in the log"

# 2. A repair whose "Pfad" leads to another folder, a drive's root or the medium writes nothing.
prepare_medium
rm -rf "$WORK/Kelvaro" "$WORK/Planung"
TARGET=$WORK/Planung/Dorv
run_setup --silent --dir="$WORK/Planung" --stocks=Glasora
expect_code 0 "install"
mkdir -p "$WORK/Fremd/Glasora"
cp -r "$MEDIUM/Dorv/Glasora/." "$WORK/Fremd/Glasora/"
echo "neuer als das Medium" >"$WORK/Fremd/Glasora/Texturen/weiss.bmp"
find "$TARGET/Glasora/Sanitaer" -type f -delete  # something the repair would mend
for pfad in "$WORK/Fremd/Glasora" / "$MEDIUM/Dorv/Glasora" "$WORK/Planung"; do
    set_pfad "$pfad"
    before=$(tree_state "$WORK/Fremd"; tree_state "$MEDIUM"; tree_state "$WORK/Planung")
    run_setup --repair --stocks=Glasora --log="$WORK/repair.log"
    expect_code 4 "--repair with Pfad $pfad"
    [ "$before" = "$(tree_state "$WORK/Fremd"; tree_state "$MEDIUM"; tree_state "$WORK/Planung")" ] ||
        fail "--repair with Pfad $pfad wrote something"
    log_texts "$WORK/repair.log" | grep -q "^Bestand Glasora: Regel \".*; nichts geschrieben$" || fail "no rule named for $pfad"
done
[ ! -e "$WORK/Dorv_cbp.mdw" ] || fail "the database file was written beside the other folder"
# Back at its own folder, the repair mends it.
set_pfad "$TARGET/Glasora"
run_setup --repair --stocks=Glasora
expect_code 0 "--repair in the recorded folder"
expect_copy_of "$MEDIUM/Dorv/Glasora" "$TARGET/Glasora"

# 3. A key whose name is a path is reported and left alone; nothing outside is read or deleted.
printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\..]\r\n"Pfad"="C:\\\\x"\r\n\r\n' >>"$REGISTRY"
echo "fremd" >"$WORK/victim.txt"
run_setup --remove --stocks=../../victim --log="$WORK/victim.log"
expect_code 6 "--remove of a name that is a path"
[ -f "$WORK/victim.txt" ] || fail "a file outside the records was deleted"
grep -q "taugt nicht als Ordnername" "$WORK/victim.log" || fail "the name is not reported"
run_setup --status
grep -q "^\.\.	.*taugt nicht als Ordnername" "$OUT" || fail "--status does not report the key"

# 6. A removal stopped after its key went: listed, and finished by the next one.
prepare_medium
rm -rf "$WORK/Kelvaro" "$WORK/Planung"
run_setup --silent --dir="$WORK/Planung" --stocks=Glasora,Norholz
expect_code 0 "install of two stocks"
printf 'Entfernen=begonnen\r\n' >>"$(record_of Glasora)"
delete_key Glasora
[ "$(registered_stocks)" = "Norholz " ] || fail "the key was not deleted by the test: $(registered_stocks)"
run_setup --status
grep -q "^Glasora	.*	Entfernen nicht abgeschlossen	" "$OUT" || fail "--status does not list the stopped removal"
run_setup --remove --stocks=Glasora --log="$WORK/finish.log"
expect_code 0 "--remove finishing a stopped removal"
[ ! -e "$TARGET/Glasora" ] || fail "Glasora's files stay"
[ ! -e "$(record_of Glasora)" ] || fail "the record stays"
expect_copy_of "$MEDIUM/Dorv/Norholz" "$TARGET/Norholz"
[ -f "$TARGET/Dorv_cbp.mdw" ] || fail "the database file went while Norholz uses it"
run_setup --remove --stocks=Glasora
expect_code 2 "a second --remove"

# The machine-wide lock: a second run waits a few seconds, then gives up with 1.
python3 -c '
import fcntl, sys, time
f = open(sys.argv[1], "a")
fcntl.lockf(f, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
time.sleep(20)' "$REGISTRY.bestaende.lock" "$WORK/locked" &
holder=$!
while [ ! -e "$WORK/locked" ]; do sleep 0.1; done
start=$(date +%s)
run_setup --remove --stocks=Norholz --log="$WORK/lock.log"
waited=$(( $(date +%s) - start ))
kill "$holder"; wait "$holder" 2>/dev/null
expect_code 1 "--remove while another run holds the lock"
[ "$waited" -ge 4 ] || fail "gave up after $waited s without waiting"
grep -q "Ein anderes Setup installiert, repariert oder entfernt gerade Datenbestände" "$WORK/lock.log" || fail "no message"
[ "$(registered_stocks)" = "Norholz " ] || fail "Norholz was touched"
run_setup --remove --stocks=Norholz
expect_code 0 "--remove once the lock is free"
[ ! -e "$REGISTRY.bestaende.lock" ] || fail "the lock file stays"
echo "PASS"
