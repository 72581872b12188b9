#!/bin/bash
# The runs that change stocks keep their word: a program copy torn by a killed run makes
# /REPAIR end with 4, not 0, and a whole copy without a record (byte for byte the program's
# own) is taken over; the question of the uninstall command waits without the machine-wide
# lock, so another run goes through meanwhile; a stock whose key was deleted by hand is
# listed by /STATUS and removed by its entry in the list, by its record; the folders the
# program made for its copy go with it, also when a new copy was put there before the
# restart that the removal of the running copy waited for.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
key='SOFTWARE\Kelvaro\Version 2.0'
list='SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
E2E_LOG=$E2E_DRIVE_C/upkeep.log
target=$E2E_DRIVE_C/Planung/Dorv
program_files=$(e2e_program_files)
copy_unix="$E2E_DRIVE_C/$program_files/Kelvaro/Setup"
copy_record=$E2E_DRIVE_C/ProgramData/Kelvaro/Programmkopie/Setup.txt

e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora,Norholz '/LOG=C:\upkeep.log'
e2e_expect_code 0 "install two stocks"

# 1. The copy torn by a killed run, its record and the entries gone: the repair cannot write
# the entries and says so with 4; /VERIFY agrees.
head -c 4096 "$E2E_BUILD/SETUP.EXE" >"$copy_unix/SETUP.EXE"
rm -f "$copy_record"
for section in Glasora Norholz; do
  timeout 60 "$WINE" reg delete "HKLM\\$list\\Kelvaro DORV $section" /f /reg:32 >/dev/null 2>&1
done
e2e_run_setup /REPAIR /VERYSILENT '/LOG=C:\upkeep.log'
e2e_expect_code 4 "/REPAIR with a torn copy of the program"
e2e_log_texts | grep -qF "SETUP.EXE stammt nicht von Setup oder wurde geändert" || e2e_fail "the torn copy is not named"
e2e_log_has "Bestand Glasora: kein Eintrag in der Liste der installierten Programme"
e2e_run_setup /VERIFY /VERYSILENT '/LOG=C:\upkeep.log'
e2e_expect_code 7 "/VERIFY after that repair"
# Whole again, byte for byte the program's own, still without a record: taken over.
cp "$E2E_BUILD/SETUP.EXE" "$copy_unix/SETUP.EXE"
e2e_run_setup /REPAIR /VERYSILENT '/LOG=C:\upkeep.log'
e2e_expect_code 0 "/REPAIR with a whole copy without a record"
[ -f "$copy_record" ] || e2e_fail "the copy taken over was not recorded"
e2e_expect_registry "$list\\Kelvaro DORV Norholz" InstallLocation 'REG_SZ C:\Planung\Dorv\Norholz'
e2e_run_setup /VERIFY /VERYSILENT '/LOG=C:\upkeep.log'
e2e_expect_code 0 "/VERIFY after the repair"

# 2. The uninstall command asks; while its question waits, another run takes the lock and
# goes through. The flow answers only when told to (the file weiter.txt).
uninstall=$(e2e_registry_value "$list\\Kelvaro DORV Norholz" UninstallString | sed 's/^REG_SZ //')
program=$(echo "$uninstall" | sed 's/^"\([^"]*\)".*/\1/')
arguments=$(echo "$uninstall" | sed 's/^"[^"]*" //')
rm -f "$E2E_DRIVE_C/frage.log" "$E2E_DRIVE_C/weiter.txt"
e2e_flow <<FLOW &
arguments $arguments /LOG=C:\\frage.log
launch $program
timeout 120
file C:\\weiter.txt
answer 7 Soll der Datenbestand „Norholz Küchen“ entfernt werden?
exit-code 2
FLOW
flow=$!
for _ in $(seq 120); do
  grep -q "Frage: Soll der Datenbestand" "$E2E_DRIVE_C/frage.log" 2>/dev/null && break
  sleep 0.5
done
grep -q "Frage: Soll der Datenbestand" "$E2E_DRIVE_C/frage.log" 2>/dev/null || e2e_fail "the question was not asked"
e2e_run_setup /REPAIR /VERYSILENT /STOCKS=Glasora '/LOG=C:\zweiter.log'
touch "$E2E_DRIVE_C/weiter.txt"
e2e_expect_code 0 "a repair while the uninstall command's question waits"
wait "$flow" || e2e_fail "the flow of the question"
grep -q "Ein anderes Setup" "$E2E_DRIVE_C/zweiter.log" && e2e_fail "the question held the lock"
e2e_expect_registry "$key\\Norholz" Pfad 'REG_SZ C:\Planung\Dorv\Norholz'
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Norholz" "$target/Norholz"

# 3. Norholz's key deleted by hand: /STATUS lists it by its record, and its entry in the
# list removes it (files, record, entry) as usual.
timeout 60 "$WINE" reg delete "HKLM\\$key\\Norholz" /f /reg:32 >/dev/null 2>&1
e2e_expect_no_registry_key "$key\\Norholz"
e2e_run_setup /STATUS /VERYSILENT '/LOG=C:\upkeep.log'
e2e_expect_code 0 "/STATUS"
e2e_log_texts | grep -qF 'Norholz   C:\Planung\Dorv\Norholz Schlüssel fehlt; Ordner vorhanden' ||
  e2e_fail "/STATUS does not list Norholz"
quiet=$(e2e_registry_value "$list\\Kelvaro DORV Norholz" QuietUninstallString | sed 's/^REG_SZ //')
printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$quiet" >"$E2E_DRIVE_C/entfernen.bat"
(cd "$E2E_DRIVE_C" && timeout 120 "$WINE" cmd /c 'C:\entfernen.bat' >/dev/null 2>&1)
code=$?
e2e_expect_code 0 "the entry of the stock whose key went by hand"
e2e_expect_missing "$target/Norholz"
e2e_expect_missing "$E2E_DRIVE_C/ProgramData/Kelvaro/Dateilisten/Norholz.txt"
e2e_expect_no_registry_key "$list\\Kelvaro DORV Norholz"
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Glasora" "$target/Glasora"
e2e_expect_registry "$key\\Glasora" Pfad 'REG_SZ C:\Planung\Dorv\Glasora'

# 4. The last entry's command removes the running copy at the next start; a new installation
# before that start puts a copy there again; its removal after the start still takes the
# folders the program made.
remove_by_entry() {
  local quiet
  quiet=$(e2e_registry_value "$list\\Kelvaro DORV $1" QuietUninstallString | sed 's/^REG_SZ //')
  printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$quiet" >"$E2E_DRIVE_C/entfernen.bat"
  (cd "$E2E_DRIVE_C" && timeout 120 "$WINE" cmd /c 'C:\entfernen.bat' >/dev/null 2>&1)
  code=$?
}
restart() { timeout 120 "$WINE" wineboot -r >/dev/null 2>&1; "$WINESERVER" -w; }
# (The copy taken over above came without the record of its folders: they are not the
# program's to remove. A clean machine first.)
remove_by_entry Glasora
e2e_expect_code 0 "the last entry's command, over the copy taken over"
restart
rm -rf "${E2E_DRIVE_C:?}/$program_files/Kelvaro" "$copy_record"
e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora '/LOG=C:\upkeep.log'
e2e_expect_code 0 "install onto a clean machine"
remove_by_entry Glasora
e2e_expect_code 0 "the last entry's command"
e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora '/LOG=C:\upkeep.log'
e2e_expect_code 0 "a new installation before the restart"
cmp -s "$E2E_BUILD/SETUP.EXE" "$copy_unix/SETUP.EXE" || e2e_fail "no new copy of the program"
restart
[ -f "$copy_unix/SETUP.EXE" ] || e2e_fail "the new copy went at the restart"
remove_by_entry Glasora
e2e_expect_code 0 "the last entry's command after the restart"
restart
e2e_expect_missing "$copy_unix"
e2e_expect_missing "$E2E_DRIVE_C/$program_files/Kelvaro"
[ -d "$E2E_DRIVE_C/$program_files" ] || e2e_fail "the program files folder went too"
echo "e2e: PASSED"
