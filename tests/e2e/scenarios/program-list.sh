#!/bin/bash
# The stocks in Windows' list of installed programs: a silent installation of two stocks
# gives two entries that Wine's own uninstaller lists, and a copy of the program in a folder
# that only administrators and the system may write to. The entry's quiet command removes
# its stock, key, files and entry and leaves the other; the interactive command asks first
# ("Nein" changes nothing, "Ja" removes); with the last stock the program's copy goes.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
key='SOFTWARE\Kelvaro\Version 2.0'
list='SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
E2E_LOG=$E2E_DRIVE_C/apps.log
target=$E2E_DRIVE_C/Planung/Dorv

program_files=$(e2e_program_files)
copy_dir="C:\\$program_files\\Kelvaro\\Setup"
copy_unix="$E2E_DRIVE_C/$program_files/Kelvaro/Setup"

e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora,Norholz '/LOG=C:\apps.log'
e2e_expect_code 0 "install two stocks"
e2e_log_has "Eintrag \"Kelvaro DORV Glasora\" in der Liste der installierten Programme geschrieben"

# The entries' values.
for section in Glasora Norholz; do
  entry="$list\\Kelvaro DORV $section"
  e2e_expect_registry "$entry" InstallLocation "REG_SZ C:\\Planung\\Dorv\\$section"
  e2e_expect_registry "$entry" Publisher 'REG_SZ Kelvaro'
  e2e_expect_registry "$entry" UninstallString "REG_SZ \"$copy_dir\\SETUP.EXE\" /REMOVE /STOCKS=$section"
  e2e_expect_registry "$entry" QuietUninstallString "REG_SZ \"$copy_dir\\SETUP.EXE\" /REMOVE /STOCKS=$section /VERYSILENT"
  e2e_expect_registry "$entry" DisplayIcon "REG_SZ $copy_dir\\SETUP.EXE,0"
  e2e_expect_registry "$entry" NoModify 'REG_DWORD 0x1'
  e2e_expect_registry "$entry" NoRepair 'REG_DWORD 0x1'
  e2e_expect_registry "$entry" InstallDate "REG_SZ $(date +%Y%m%d)"
  e2e_expect_registry "$entry" EstimatedSize "REG_DWORD $(printf '0x%x' "$(e2e_stock_k "$E2E_MEDIUM/Dorv/$section")")"
done

# Wine's own list of installed programs names both.
apps=$(timeout 60 "$WINE" uninstaller --list 2>/dev/null | iconv -f CP437 -t UTF-8 | tr -d '\r')
echo "$apps" | sed 's/^/e2e: uninstaller --list: /'
echo "$apps" | grep -q 'Kelvaro DORV Glasora.*Glasora' || e2e_fail "uninstaller --list does not name Glasora"
echo "$apps" | grep -q 'Kelvaro DORV Norholz.*Norholz K' || e2e_fail "uninstaller --list does not name Norholz"

# The copy of the program, and its folder's access list.
cmp -s "$E2E_BUILD/SETUP.EXE" "$copy_unix/SETUP.EXE" || e2e_fail "no copy of SETUP.EXE in $copy_unix"
cmp -s "$E2E_BUILD/Setup32.dll" "$copy_unix/Setup32.dll" || e2e_fail "no copy of Setup32.dll in $copy_unix"
access=$(timeout 60 "$WINE" "$E2E_BUILD/folder_access.exe" "$copy_dir" 2>/dev/null | tr -d '\r')
echo "$access" | sed 's/^/e2e: access of the copy folder: /'
# The list the program gives the folder, as Windows parses it: protected from the parent's,
# writing for the system and the administrators only.
for line in 'made-sddl=D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)' 'made-protected=1' \
  'made-users-write=0' 'made-everyone-write=0' 'made-authenticated-write=0' 'made-admins-write=1' 'made-system-write=1'; do
  echo "$access" | grep -qxF "$line" || e2e_fail "the copy folder's access list: expected $line"
done
# As read back from the folder: Wine keeps an access list as the Unix mode of the folder
# (owner, group, others), so only what that can hold is compared: no ordinary user writes.
for line in 'users-write=0' 'everyone-write=0' 'authenticated-write=0' 'system-write=1'; do
  echo "$access" | grep -qxF "$line" || e2e_fail "the copy folder's access list as read back: expected $line"
done
case $(stat -c %A "$copy_unix") in d???????-?) ;; *) e2e_fail "others may write into $copy_unix: $(stat -c %A "$copy_unix")" ;; esac

# The quiet command of Glasora's entry, run as a deployment tool runs it: the command line
# as it stands, here from a batch file, so that Windows' command processor parses it.
quiet=$(e2e_registry_value "$list\\Kelvaro DORV Glasora" QuietUninstallString | sed 's/^REG_SZ //')
printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$quiet" >"$E2E_DRIVE_C/entfernen.bat"
(cd "$E2E_DRIVE_C" && timeout 120 "$WINE" cmd /c 'C:\entfernen.bat' >/dev/null 2>&1)
code=$?
e2e_expect_code 0 "the quiet command of Glasora's entry"
e2e_expect_no_registry_key "$key\\Glasora"
e2e_expect_no_registry_key "$list\\Kelvaro DORV Glasora"
e2e_expect_missing "$target/Glasora"
e2e_expect_registry "$key\\Norholz" Pfad 'REG_SZ C:\Planung\Dorv\Norholz'
e2e_expect_registry "$list\\Kelvaro DORV Norholz" InstallLocation 'REG_SZ C:\Planung\Dorv\Norholz'
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Norholz" "$target/Norholz"
[ -f "$copy_unix/SETUP.EXE" ] || e2e_fail "the program's copy went while Norholz is still in the list"

# /STATUS names a stock whose entry is missing; /REPAIR writes it again.
timeout 60 "$WINE" reg delete "HKLM\\$list\\Kelvaro DORV Norholz" /f /reg:32 >/dev/null 2>&1
e2e_run_setup /STATUS /VERYSILENT '/LOG=C:\apps.log'
e2e_log_has 'Norholz Norholz Küchen 1017 C:\Planung\Dorv\Norholz Ordner vorhanden; kein Eintrag in der Liste der installierten Programme gleiche Bestandsnummer'
e2e_run_setup /REPAIR /VERYSILENT /STOCKS=Norholz '/LOG=C:\apps.log'
e2e_expect_code 0 "/REPAIR writes the entry again"
e2e_expect_registry "$list\\Kelvaro DORV Norholz" UninstallString "REG_SZ \"$copy_dir\\SETUP.EXE\" /REMOVE /STOCKS=Norholz"

# The interactive command: asked first; "Nein" changes nothing.
uninstall=$(e2e_registry_value "$list\\Kelvaro DORV Norholz" UninstallString | sed 's/^REG_SZ //')
program=$(echo "$uninstall" | sed 's/^"\([^"]*\)".*/\1/')
arguments=$(echo "$uninstall" | sed 's/^"[^"]*" //')
e2e_flow <<FLOW
arguments $arguments
launch $program
answer 7 Soll der Datenbestand „Norholz Küchen“ entfernt werden?
exit-code 2
FLOW
e2e_expect_registry "$key\\Norholz" Pfad 'REG_SZ C:\Planung\Dorv\Norholz'
e2e_expect_registry "$list\\Kelvaro DORV Norholz" InstallLocation 'REG_SZ C:\Planung\Dorv\Norholz'
e2e_expect_same_tree "$E2E_MEDIUM/Dorv/Norholz" "$target/Norholz"

# "Ja" removes it, shows what went, and the program's copy goes with the last entry.
e2e_flow <<FLOW
arguments $arguments
launch $program
answer 6 Soll der Datenbestand „Norholz Küchen“ entfernt werden?
message "Entfernt: Norholz Küchen (C:\\\\Planung\\\\Dorv\\\\Norholz)\\n\\nExitcode 0"
exit-code 0
FLOW
e2e_expect_no_registry_key "$key\\Norholz"
e2e_expect_no_registry_key "$list\\Kelvaro DORV Norholz"
e2e_expect_missing "$target/Norholz"
# The copy removed itself as far as Windows lets a running program: its library is gone,
# the program itself (renamed out of the way of the next installation) and its folders go
# when Windows starts next.
e2e_expect_missing "$copy_unix/Setup32.dll"
e2e_expect_missing "$copy_unix/SETUP.EXE"
# Until then its record keeps only the folders the program made (no file), so that they go
# with a copy put there before that start too.
copy_record=$E2E_DRIVE_C/ProgramData/Kelvaro/Programmkopie/Setup.txt
grep -q '^Angelegt=' "$copy_record" || e2e_fail "the record of the copy lost the folders the program made"
if grep -q '^Datei=' "$copy_record"; then e2e_fail "the record of the copy still names a file"; fi
pending=$(timeout 60 "$WINE" reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations 2>/dev/null | tr -d '\r')
echo "$pending" | grep -qF "\\??\\$copy_dir\\SETUP.EXE.1.alt" || e2e_fail "the running copy is not to go at the next start: $pending"
echo "$pending" | grep -qF "\\??\\$copy_dir\\0" || e2e_fail "the copy's folder is not to go at the next start: $pending"
timeout 120 "$WINE" wineboot -r >/dev/null 2>&1
"$WINESERVER" -w
e2e_expect_missing "$copy_unix"
e2e_expect_missing "$E2E_DRIVE_C/$program_files/Kelvaro"
[ -d "$E2E_DRIVE_C/$program_files" ] || e2e_fail "the program files folder went too"

# An entry of another program under a stock's entry name stays as it is; the stock is
# installed and registered all the same, and the log says what was not written.
timeout 60 "$WINE" reg add "HKLM\\$list\\Kelvaro DORV Tonhagen" /v DisplayName /d 'Fremdes Programm' /f /reg:32 >/dev/null 2>&1
e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Tonhagen '/LOG=C:\apps.log'
e2e_expect_code 0 "install beside an entry of another program"
e2e_expect_registry "$key\\Tonhagen" Pfad 'REG_SZ C:\Planung\Dorv\Tonhagen'
e2e_expect_registry "$list\\Kelvaro DORV Tonhagen" DisplayName 'REG_SZ Fremdes Programm'
[ -z "$(e2e_registry_value "$list\\Kelvaro DORV Tonhagen" UninstallString)" ] || e2e_fail "the other program's entry was changed"
e2e_log_has 'Eintrag "Kelvaro DORV Tonhagen" nicht geschrieben: unter diesem Namen steht der Eintrag eines anderen Programms; er bleibt unverändert'
echo "e2e: PASSED"
