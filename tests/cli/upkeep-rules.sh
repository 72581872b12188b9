#!/bin/bash
# The rules of the runs that change stocks, as the Linux program keeps them: a stock named
# twice is one stock; a stock whose key went by hand is listed and removed by its record;
# a target the copy cannot fill ends with 1 before anything is copied; a complete
# installation names what it leaves out; what a killed run left goes with the next removal;
# a lock file that is no regular file is refused by name; --threads takes plain digits.
source "$(dirname "$0")/lib.sh" "$@"

LOCK=$REGISTRY.bestaende.lock
TARGET=$WORK/Planung/Dorv
records=$WORK/Kelvaro/Dateilisten

# A process id that has gone.
dead_pid() { sh -c 'exit 0' & wait $!; echo $!; }

# 1. Numbers are plain digits.
prepare_medium
for value in ' 4' '4 ' '+4' '	4'; do
    run_setup --silent --dir="$WORK/Planung" --threads="$value"
    expect_code 1 "--threads='$value'"
    grep -q -- "--threads erwartet eine Zahl von 1 bis 64" "$ERR" || fail "no reason for --threads='$value'"
    expect_nothing_done
done

# 2. A lock file that is a link, a folder or a fifo: refused at once with its name and the
# rule, not taken for another setup at work; nothing is copied, nothing written through it.
echo "fremd" >"$WORK/fremd.txt"
for kind in link dangling folder fifo; do
    rm -rf "$LOCK"
    case $kind in
        link) ln -s "$WORK/fremd.txt" "$LOCK" ;;
        dangling) ln -s "$WORK/nirgends" "$LOCK" ;;
        folder) mkdir "$LOCK" ;;
        fifo) mkfifo "$LOCK" ;;
    esac
    run_setup --silent --dir="$WORK/Planung" --log="$WORK/lock.log"
    expect_code 1 "lock file that is a $kind"
    grep -qF "Die Sperrdatei $(registry_path "$LOCK" | sed 's/\\\\/\\/g') ist keine gewöhnliche Datei" "$WORK/lock.log" ||
        fail "the $kind at the lock file is not named: $(cat "$WORK/lock.log")"
    grep -q "Ein anderes Setup installiert" "$WORK/lock.log" && fail "a $kind at the lock file taken for another setup"
    [ -z "$(ls -A "$DRIVE_C")" ] && [ ! -e "$WORK/Planung" ] || fail "copied despite the $kind at the lock file"
    [ "$(cat "$WORK/fremd.txt")" = "fremd" ] || fail "written through the link at the lock file"
    [ ! -e "$WORK/nirgends" ] || fail "made through the dangling link at the lock file"
    rm -f "$WORK/lock.log"
done
rm -rf "$LOCK"
mkdir "$LOCK"
run_setup --remove --stocks=Glasora --log="$WORK/lock.log"
expect_code 1 "--remove with a folder at the lock file"
grep -qF "ist keine gewöhnliche Datei" "$WORK/lock.log" || fail "--remove does not name the lock file"
rm -rf "$LOCK"

# 3. A target the copy cannot fill: ends with 1, names the target and the rule, copies nothing.
mkdir -p "$WORK/Datei"
echo "Notiz" >"$WORK/Datei/Dorv"
run_setup --silent --dir="$WORK/Datei" --log="$WORK/file.log"
expect_code 1 "a file named Dorv in the target"
grep -qF "ist eine Datei, kein Ordner" "$WORK/file.log" || fail "the file named Dorv is not named"
grep -qF "Ziel nicht verwendbar: $(registry_path "$WORK/Datei/Dorv" | sed 's/\\\\/\\/g')" "$WORK/file.log" ||
    fail "the target is not named"
[ "$(cat "$WORK/Datei/Dorv")" = "Notiz" ] && [ -z "$(registered_stocks)" ] || fail "something was done"
long=C:\\$(printf 'a%.0s' $(seq 100))\\$(printf 'b%.0s' $(seq 100))\\$(printf 'c%.0s' $(seq 40))
run_setup --silent --dir="$long" --log="$WORK/long.log"
expect_code 1 "a target too long for the stocks' files"
grep -qF "ist zu lang für die Datenbankdatei" "$WORK/long.log" || fail "the long path is not named"
expect_nothing_done

# 4. A complete installation names the stocks it leaves out.
rm -rf "$MEDIUM/Dorv/Tonhagen"
run_setup --silent --dir="$WORK/Planung" --type=complete --log="$WORK/complete.log"
expect_code 0 "complete installation without Tonhagen's folder"
log_texts "$WORK/complete.log" | grep -qF "Vollständige Installation ohne Bestand Tonhagen: sein Ordner " ||
    fail "Tonhagen's absence is not logged"
log_texts "$WORK/complete.log" | grep -q "Vollständige Installation ohne Bestand .*: nicht angeboten (Bestandsnummer 0)" ||
    fail "the stock held back is not logged"

# 5. A stock named twice is one stock.
run_setup --verify --stocks=Glasora,GLASORA,glasora --log="$WORK/twice.log"
expect_code 0 "--verify of a stock named three times"
[ "$(log_texts "$WORK/twice.log" | grep -c '^Prüfe Bestand Glasora ')" = 1 ] || fail "Glasora compared more than once"
run_setup --remove --stocks=Glasora,glasora --log="$WORK/twice.log"
expect_code 0 "--remove of a stock named twice"
[ ! -e "$TARGET/Glasora" ] || fail "Glasora stays"

# 6. A stock whose key was deleted by hand: listed by its record, removed by it.
delete_key Norholz
run_setup --status
expect_code 0 "--status"
grep -qP "^Norholz\t\t\t.*\tSchlüssel fehlt; Ordner vorhanden\t" "$OUT" || fail "Norholz is not listed: $(cat "$OUT")"
run_setup --remove --stocks=Norholz --log="$WORK/bykey.log"
expect_code 0 "--remove of a stock whose key went by hand"
[ ! -e "$TARGET/Norholz" ] && [ ! -e "$records/Norholz.txt" ] || fail "Norholz stays"

# 7. What a killed run left in a stock's folder and in the records' folder goes with the
# next removal; a temporary file whose writer still runs stays, and so does its folder.
pid=$(dead_pid)
echo "halb" >"$TARGET/Brausfeld/.neu.dat.$pid.1.5f3a.tmp"
echo "halb" >"$records/.Brausfeld.txt.$pid.1.5f3a.tmp"
echo "in Arbeit" >"$TARGET/Brausfeld/.lebt.dat.$$.1.5f3a.tmp"
run_setup --remove --stocks=Brausfeld --log="$WORK/stale.log"
expect_code 4 "--remove with the temporary file of a running writer"
[ ! -e "$TARGET/Brausfeld/.neu.dat.$pid.1.5f3a.tmp" ] || fail "the dead run's temporary file stays in the stock's folder"
[ ! -e "$records/.Brausfeld.txt.$pid.1.5f3a.tmp" ] || fail "the dead run's temporary file stays in the records' folder"
[ "$(ls -A "$TARGET/Brausfeld")" = ".lebt.dat.$$.1.5f3a.tmp" ] || fail "left in Brausfeld: $(ls -A "$TARGET/Brausfeld")"
echo "PASS"
