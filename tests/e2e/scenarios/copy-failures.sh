#!/bin/bash
# Files that cannot be copied, during a complete installation over an earlier one: each gives
# exactly one message, the program's own, with no window of the system's beside it, while the
# status line names that file; then the copy goes on and the stocks are registered.
#   Norholz:   the destination folder Preise is a file on the disk;
#   Tonhagen:  a file whose destination path is longer than the copy allows (its source path is not);
#   Brausfeld: a folder on the disk stands where the file wanne.dat goes.
# Read-only files from the medium replace read-only files of the earlier installation (the
# database file, Glasora's weiss.bmp) without a message, and the stock files become writable.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"

target=$E2E_DRIVE_C/Planung/Zweitinstallation/Dorv
mkdir -p "$target/Norholz" "$target/Glasora/Texturen" "$target/Brausfeld/Armaturen/wanne.dat" ||
  e2e_fail "cannot prepare the earlier installation"
mkdir -p "$E2E_MEDIUM/Dorv/Norholz/Preise" && printf 'Preisliste\r\n' >"$E2E_MEDIUM/Dorv/Norholz/Preise/liste.dat" ||
  e2e_fail "cannot add Norholz\\Preise"
printf 'kein Ordner\r\n' >"$target/Norholz/Preise"
printf 'alt\r\n' >"$target/Dorv_cbp.mdw"
printf 'alt\r\n' >"$target/Glasora/Texturen/weiss.bmp"
chmod a-w "$target/Dorv_cbp.mdw" "$target/Glasora/Texturen/weiss.bmp"

# D:\Dorv\Tonhagen\<long>\lang.dat has 250 characters; below C:\Planung\Zweitinstallation\Dorv
# the same file needs 277, more than the 258 a copied path may have.
long_dir=Tonhagen
while [ ${#long_dir} -lt 200 ]; do long_dir=$long_dir/Verzeichnis_mit_langem_Namen; done
long_dir=$long_dir/$(printf 'x%.0s' $(seq 1 $((250 - 17 - ${#long_dir} - 1))))
long_file="D:\\Dorv\\${long_dir//\//\\}\\lang.dat"
[ ${#long_file} -eq 250 ] || e2e_fail "the long path has ${#long_file} characters, not 250"
mkdir -p "$E2E_MEDIUM/Dorv/$long_dir" && printf 'lang\r\n' >"$E2E_MEDIUM/Dorv/$long_dir/lang.dat" ||
  e2e_fail "cannot make the long path"

# Data from a CD are read-only.
find "$E2E_MEDIUM/Dorv" -type f -exec chmod a-w {} + || e2e_fail "cannot make the medium read-only"

failed() { printf '"Kopieren der Datei \\"%s\\" fehlgeschlagen!\\nVorgang wird fortgeführt."' "${1//\\/\\\\}"; }

e2e_flow <<FLOW
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
click 1003
browse C:\Planung\Zweitinstallation
window Zielpfad wählen
text 1006 C:\Planung\Zweitinstallation
click 1012
window Installationsart wählen
click 1012
window Kopiervorgang läuft
text 1037 Kopiere Badplandatei... liste.dat
message-alone $(failed 'D:\Dorv\Norholz\Preise\liste.dat')
text 1037 Kopiere Badplandatei... lang.dat
message-alone $(failed "$long_file")
text 1037 Kopiere Badplandatei... wanne.dat
message-alone $(failed 'D:\Dorv\Brausfeld\Armaturen\wanne.dat')
window Kopiervorgang abgeschlossen
click 1012
exit
FLOW

# Every file of the medium's stocks is on the disk, byte for byte and writable, except the three.
while IFS= read -r -d '' file; do
  relative=${file#"$E2E_MEDIUM/Dorv/"}
  case $relative in
    Muster/*) continue ;;
    Norholz/Preise/liste.dat | Tonhagen/*/lang.dat | Brausfeld/Armaturen/wanne.dat)
      [ ! -f "$target/$relative" ] || e2e_fail "$relative was copied"
      continue ;;
  esac
  cmp -s "$file" "$target/$relative" || e2e_fail "$relative was not copied"
  [[ $relative == Dorv_cbp.mdw || $(stat -c %A "$target/$relative") == ??w* ]] || e2e_fail "$relative is read-only"
done < <(find "$E2E_MEDIUM/Dorv" -type f -print0)
echo "e2e: every other file was copied over the earlier installation"
[ -f "$target/Norholz/Preise" ] && [ -d "$target/Brausfeld/Armaturen/wanne.dat" ] ||
  e2e_fail "what stood in the way was changed"

key='SOFTWARE\Kelvaro\Version 2.0'
for section in Norholz Glasora Tonhagen Brausfeld; do
  e2e_expect_registry "$key\\$section" Pfad "REG_SZ C:\\Planung\\Zweitinstallation\\Dorv\\$section"
done
