#!/bin/bash
# What others may leave in the way: a catalogue that is a fifo is refused at once; the
# temporary files of a killed earlier run are removed; a link someone else put into the
# target tree is not written through (each of its stock's files fails with the usual
# message) while the other stocks are installed.
source "$(dirname "$0")/lib.sh" "$@"
prepare_medium

# Waits for the program to end, whatever its exit code.
wait_end() {
    local deadline=$((SECONDS + WAIT_SECONDS))
    until [ -s "$WORK/exit" ]; do
        [ $SECONDS -lt $deadline ] || fail "the program did not end"
        sleep 0.1
    done
}

# A catalogue that is a fifo without a writer: the usual message at once, no wizard.
mv "$MEDIUM/Setup.ini" "$WORK/Setup.ini"
mkfifo "$MEDIUM/Setup.ini"
start_setup
wait_for "Fehler beim Einlesen der Setup.INI"
keys Enter
wait_end
screen | grep -qF "Willkommen" && fail "the wizard opened on a fifo as catalogue"
rm "$MEDIUM/Setup.ini"
mv "$WORK/Setup.ini" "$MEDIUM/Setup.ini"

# Left by a run that was killed (its process has ended): beside the registry file and in
# a stock's folder of an earlier installation. Beside them a file only named alike.
bash -c 'exit 0' & dead=$!
wait $dead
mkdir -p "$DRIVE_C/Dorv/Norholz"
stale_copy="$DRIVE_C/Dorv/Norholz/.norholz.cfg.$dead.0.1f.tmp"
stale_registry="$WORK/.registry.reg.$dead.3.2a.tmp"
kept="$DRIVE_C/Dorv/.Dorv_cbp.mdw.$dead.tmp"
echo halb >"$stale_copy"
echo halb >"$stale_registry"
echo eigen >"$kept"

# Someone else's link where a stock goes (only root can give a link to another user).
foreign=false
if [ "$(id -u)" -eq 0 ]; then
    mkdir "$WORK/anderswo"
    ln -s "$WORK/anderswo" "$DRIVE_C/Dorv/Glasora"
    chown -h nobody "$DRIVE_C/Dorv/Glasora"
    foreign=true
fi

start_complete_install
if $foreign; then
    # Glasora's four files, one message each; any other would keep the finish page away.
    for _ in 1 2 3 4; do
        wait_for "fehlgeschlagen!"
        keys Enter
    done
    # None of them arrived: Glasora is reported as not registered.
    wait_for "Die folgenden Datenbestände konnten nicht registriert"
    wait_for "Grund: Keine seiner Dateien konnte in den Zielordner kopiert"
    keys Enter
fi
wait_for "Kopiervorgang abgeschlossen"
keys Enter
wait_end

[ ! -e "$stale_copy" ] || fail "the temporary file of the killed run is still in the stock's folder"
[ ! -e "$stale_registry" ] || fail "the temporary file of the killed run is still beside the registry file"
[ -e "$kept" ] || fail "a file that only looks like a temporary file was removed"
expect_installed Norholz "Norholz Küchen" 1017
expect_installed Tonhagen "Tonhagen & Sohn" 2044
if $foreign; then
    [ -z "$(ls -A "$WORK/anderswo")" ] || fail "files were written through the link of someone else"
    registry_text | grep -qF '\Version 2.0\Glasora]' && fail "Glasora was registered"
fi
echo "hostile target: ok"
