#!/bin/bash
# The disc image of the sample medium, made by scripts/make-medium-image.sh from this build,
# installs through the wizard under Wine as the folder does. This machine cannot mount an
# image (no iso9660 in its kernel), so the disc is read the way Windows reads it: its Joliet
# tree is extracted (xorriso's osirrox), made read-only, and becomes drive D:. The image
# must hold this build's SETUP.EXE and Setup32.dll and an autorun.inf naming SETUP.EXE and
# its icon; the complete installation then gives the same files as the sample folder and the
# registry values of every stock.
source "$(dirname "$0")/../scenario.sh"
[ -x "${SETUP_LINUX_PROGRAM:-}" ] || e2e_fail "SETUP_LINUX_PROGRAM names no Linux program (the native build configures it)"
command -v xorriso >/dev/null || e2e_fail "xorriso is missing (scripts/install-deps.sh)"
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/e2e-image.XXXXXX")
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

bash "$E2E_SOURCE_ROOT/scripts/make-medium-image.sh" --windows-build "$build" --setup "$SETUP_LINUX_PROGRAM" \
  --label PLANUNG "$E2E_SOURCE_ROOT/examples/medium" "$work/medium.iso" || e2e_fail "no image"
xorriso -osirrox on -read_fs norock -indev "$work/medium.iso" -extract / "$work/disc" >/dev/null 2>&1 ||
  e2e_fail "cannot read the image"
cmp -s "$build/SETUP.EXE" "$work/disc/SETUP.EXE" || e2e_fail "the image lacks this build's SETUP.EXE"
cmp -s "$build/Setup32.dll" "$work/disc/Setup32.dll" || e2e_fail "the image lacks this build's Setup32.dll"
grep -qx $'icon=SETUP.EXE,0\r' "$work/disc/autorun.inf" && grep -qx $'open=SETUP.EXE\r' "$work/disc/autorun.inf" ||
  e2e_fail "autorun.inf: $(cat "$work/disc/autorun.inf")"

e2e_begin "$1" "$work/disc"
cmp -s "$work/disc/SETUP.EXE" "$E2E_MEDIUM/SETUP.EXE" || e2e_fail "drive D: does not hold the image's SETUP.EXE"
find "$E2E_MEDIUM" -type f -exec chmod a-w {} + || e2e_fail "cannot make the disc read-only"
readme=$(e2e_script_text "$E2E_MEDIUM/Dorv.txt")

e2e_flow <<FLOW
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
click 1012
window Installationsart wählen
checked 1026
click 1012
window Kopiervorgang abgeschlossen
text 1042 $readme
click 1012
exit
FLOW

target=$E2E_DRIVE_C/Dorv
sample=$E2E_SOURCE_ROOT/examples/medium
cmp "$sample/Dorv/Dorv_cbp.mdw" "$target/Dorv_cbp.mdw" || e2e_fail "the database file was not copied"
key='SOFTWARE\Kelvaro\Version 2.0'
for stock in Norholz:1017:0x3f9 Glasora:2031:0x7ef Tonhagen:2044:0x7fc Brausfeld:3005:0xbbd; do
  IFS=: read -r section number dword <<<"$stock"
  e2e_expect_same_tree "$sample/Dorv/$section" "$target/$section"
  e2e_expect_registry "$key\\$section" Pfad "REG_SZ C:\\Dorv\\$section"
  e2e_expect_registry "$key\\$section" Bestandsnummer "REG_DWORD $dword"
done
e2e_expect_registry "$key\\Norholz" Herstellername 'REG_SZ Norholz Küchen'
e2e_expect_registry "$key\\Tonhagen" Herstellername 'REG_SZ Tonhagen & Sohn'
[ "$(ls "$target" | tr '\n' ' ')" = "Brausfeld Dorv_cbp.mdw Glasora Norholz Tonhagen " ] ||
  e2e_fail "other files on the target: $(ls "$target")"
echo "e2e: the image installs as the folder does"
