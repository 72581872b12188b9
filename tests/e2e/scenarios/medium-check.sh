#!/bin/bash
# SETUP.EXE /CHECK beside the medium's Setup.ini: the sample medium passes with code 0, and
# without /SILENT a message box shows the same summary as the Linux program gives; a
# medium with two faults gives code 7 and one log line per finding; a folder without a
# catalogue gives code 1. The check writes nothing but its log.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1" "$E2E_SOURCE_ROOT/examples/medium"
E2E_LOG=$E2E_DRIVE_C/check.log

e2e_run_setup /CHECK /VERYSILENT '/LOG=C:\check.log'
e2e_expect_code 0 "/CHECK on the sample medium"
e2e_log_has 'Prüfung des Mediums D:\'
e2e_log_has 'Keine Befunde: das Medium ist bereit.'
e2e_log_has 'Ende mit Exitcode 0: keine Befunde'
e2e_log_texts | grep -q '^Fehler: \|^Warnung: ' && e2e_fail "the sample medium has findings"

# Not silent: the summary in a message box, the same as the Linux program's for the folder.
if [ -x "${SETUP_LINUX_PROGRAM:-}" ]; then
  summary=$("$SETUP_LINUX_PROGRAM" --check-medium="$E2E_MEDIUM" | sed '1s/^Medium .*\\: /Medium D:\\: /')
  quoted=$(printf '%s\n' "$summary" | sed 's/\\/\\\\/g; s/"/\\"/g' | awk '{ printf "%s\\n", $0 }')
  e2e_flow <<FLOW
arguments /CHECK
launch D:\SETUP.EXE
message "$quoted"
exit-code 0
FLOW
else
  echo "e2e: no Linux program named (SETUP_LINUX_PROGRAM): the message box is not compared"
fi

# Two faults: a file that differs from another only in letter case, and a readme line too
# wide for the last page.
printf 'x' >"$E2E_MEDIUM/Dorv/Glasora/Texturen/WEISS.BMP"
printf 'Eine Zeile, die breiter ist als das Textfeld der letzten Seite des Setups\r\n' >>"$E2E_MEDIUM/Dorv.txt"
rm -f "$E2E_LOG"
e2e_run_setup /CHECK /SILENT '/LOG=C:\check.log'
e2e_expect_code 7 "/CHECK on a medium with two faults"
[ "$(e2e_log_texts | grep -c '^Fehler: \|^Warnung: ')" = 2 ] || e2e_fail "not two findings: $(cat "$E2E_LOG")"
e2e_log_texts | grep -q '^Fehler: "weiss.bmp" und "WEISS.BMP" unterscheiden sich nur in der Groß- und Kleinschreibung | Dorv\\Glasora\\Texturen\\' ||
  e2e_log_texts | grep -q '^Fehler: "WEISS.BMP" und "weiss.bmp" unterscheiden sich nur' ||
  e2e_fail "no finding for the names"
e2e_log_texts | grep -q '^Warnung: Zeile mit 73 Zeichen, das Textfeld zeigt 52 | Dorv.txt, Zeile ' || e2e_fail "no finding for the readme"
e2e_log_has '2 Befunde: 1 Fehler, 1 Warnung.'
e2e_log_has 'Ende mit Exitcode 7: Unterschiede oder Fehler gefunden'
[ ! -e "$E2E_DRIVE_C/Dorv" ] || e2e_fail "the check installed something"

# A folder deeper than a directory search reaches (its pattern longer than 259 characters):
# a finding of its own, never skipped in silence.
deep=$E2E_MEDIUM/Dorv/Glasora
for letter in A B C D; do deep=$deep/$(printf "$letter%.0s" {1..60}); done
mkdir -p "$deep/E" && printf 'x' >"$deep/E/tief.dat"
rm -f "$E2E_LOG"
e2e_run_setup /CHECK /VERYSILENT '/LOG=C:\check.log'
e2e_expect_code 7 "/CHECK on a medium with a folder too deep to search"
e2e_log_texts | grep -q '^Fehler: Ordner liegt tiefer, als eine Verzeichnissuche reicht (263 Zeichen mit \\\*\.\*, höchstens 259) | Dorv\\Glasora\\AAAA' ||
  e2e_fail "no finding for the folder too deep: $(e2e_log_texts | grep '^Fehler')"
rm -rf "$E2E_MEDIUM/Dorv/Glasora/AAAA"*

# A folder without a catalogue, named on the command line.
mkdir "$E2E_DRIVE_C/leer"
e2e_run_setup '/CHECK=C:\leer' /VERYSILENT '/LOG=C:\check.log'
e2e_expect_code 1 "/CHECK on a folder without Setup.ini"
e2e_log_has 'Ende mit Exitcode 1: konnte nicht beginnen'
echo "e2e: medium check ok"
