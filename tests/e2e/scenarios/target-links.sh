#!/bin/bash
# Below the chosen folder SETUP.EXE writes and replaces only through plain folders and files:
# a folder inside a stock, a stock's folder, the database file or a stock file replaced by a
# link to a user's folder or file is refused (the file fails, exit 4), and nothing outside
# the installation changes; a repair mends nothing through a linked folder either. Under Wine a Unix link looks like a plain folder or file; the
# opened handle's final path tells it.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
E2E_LOG=$E2E_DRIVE_C/setup.log
DORV=$E2E_DRIVE_C/Planung/Dorv
TARGET=$DORV/Glasora
USER_DIR=$E2E_DRIVE_C/Eigenes

e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora '/LOG=C:\setup.log'
e2e_expect_code 0 "first edition"

# Each case: a user's tree outside, a link to it in the installation, a new edition that
# changes the files behind it, ending with the given code.
new_edition() {
  printf 'neue Ausgabe %s\r\n' "$1" >"$E2E_MEDIUM/Dorv/Glasora/Sanitaer/Waschtisch/wt60.dat"
  printf 'neue Ausgabe %s\r\n' "$1" >"$E2E_MEDIUM/Dorv/Glasora/Texturen/weiss.bmp"
  printf 'neue Datenbank %s\r\n' "$1" >"$E2E_MEDIUM/Dorv/Dorv_cbp.mdw"
  touch -d "+$2 minutes" "$E2E_MEDIUM/Dorv/Glasora/Sanitaer/Waschtisch/wt60.dat" \
    "$E2E_MEDIUM/Dorv/Glasora/Texturen/weiss.bmp" "$E2E_MEDIUM/Dorv/Dorv_cbp.mdw"
  cp -a "$USER_DIR" "$WINE_ENV_DIR/user-before"
  e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora '/LOG=C:\setup.log'
  e2e_expect_code "$3" "$1"
  differences=$(diff -r "$WINE_ENV_DIR/user-before" "$USER_DIR") || e2e_fail "$1: the user's files changed: $differences"
  rm -rf "$WINE_ENV_DIR/user-before"
  e2e_log_texts | grep -q '^Nicht kopiert: ' || e2e_fail "$1: no file is reported as not copied"
}

# A folder inside the stock.
mkdir -p "$USER_DIR/Waschtisch"
printf 'eigene Datei\r\n' >"$USER_DIR/Waschtisch/wt60.dat"
rm -rf "$TARGET/Sanitaer/Waschtisch"
ln -s "$USER_DIR/Waschtisch" "$TARGET/Sanitaer/Waschtisch"
new_edition "linked folder" 1 4
e2e_log_has 'Nicht kopiert: D:\Dorv\Glasora\Sanitaer\Waschtisch\wt60.dat'
# A repair mends nothing through it either.
cp -a "$USER_DIR" "$WINE_ENV_DIR/user-before"
e2e_run_setup /REPAIR /VERYSILENT /STOCKS=Glasora '/LOG=C:\setup.log'
e2e_expect_code 4 "/REPAIR of a linked folder"
differences=$(diff -r "$WINE_ENV_DIR/user-before" "$USER_DIR") || e2e_fail "/REPAIR: the user's files changed: $differences"
rm -rf "$WINE_ENV_DIR/user-before"
e2e_log_texts | grep -qF 'Erneuert: C:\Planung\Dorv\Glasora\Sanitaer\Waschtisch' && e2e_fail "/REPAIR wrote through the link"
e2e_log_texts | grep -q '^Nicht kopiert: ' || e2e_fail "/REPAIR: no file is reported as not copied"
e2e_log_has 'Abgelehnt (Verknüpfung oder Ort außerhalb des Zielordners; dorthin wird nicht geschrieben): C:\Planung\Dorv\Glasora\Sanitaer\Waschtisch\wt60.dat'
rm "$TARGET/Sanitaer/Waschtisch"

# The database file.
printf 'eigene Datenbank\r\n' >"$USER_DIR/db.mdw"
rm -f "$DORV/Dorv_cbp.mdw"
ln -s "$USER_DIR/db.mdw" "$DORV/Dorv_cbp.mdw"
cp -a "$USER_DIR" "$WINE_ENV_DIR/user-before"
e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora '/LOG=C:\setup.log'
e2e_expect_code 4 "linked database file"
e2e_log_has 'Abgelehnt (Verknüpfung oder Ort außerhalb des Zielordners; dorthin wird nicht geschrieben): C:\Planung\Dorv\Dorv_cbp.mdw'
e2e_log_has 'Nicht kopiert: D:\Dorv\Dorv_cbp.mdw'
differences=$(diff -r "$WINE_ENV_DIR/user-before" "$USER_DIR") || e2e_fail "linked database: the user's files changed: $differences"
rm -rf "$WINE_ENV_DIR/user-before" "$DORV/Dorv_cbp.mdw"

# A stock file.
printf 'eigenes Bild\r\n' >"$USER_DIR/bild.bmp"
rm -f "$TARGET/Texturen/weiss.bmp"
ln -s "$USER_DIR/bild.bmp" "$TARGET/Texturen/weiss.bmp"
new_edition "linked file" 3 4
e2e_log_has 'Nicht kopiert: D:\Dorv\Glasora\Texturen\weiss.bmp'
[ -L "$TARGET/Texturen/weiss.bmp" ] || e2e_fail "linked file: the link was replaced"
rm "$TARGET/Texturen/weiss.bmp"

# The stock's folder itself: no file of it can be copied, so it is not registered (exit 6).
mkdir -p "$USER_DIR/Glasora/Texturen"
printf 'eigenes Bild\r\n' >"$USER_DIR/Glasora/Texturen/weiss.bmp"
mv "$TARGET" "$WINE_ENV_DIR/old-stock"
ln -s "$USER_DIR/Glasora" "$TARGET"
new_edition "linked stock folder" 4 6
e2e_log_has 'Abgelehnt (Verknüpfung oder Ort außerhalb des Zielordners; dorthin wird nicht geschrieben): C:\Planung\Dorv\Glasora\Texturen\weiss.bmp'
[ -L "$TARGET" ] || e2e_fail "linked stock folder: the link was replaced"
rm "$TARGET"
mv "$WINE_ENV_DIR/old-stock" "$TARGET"

# A removal deletes nothing through a link either: a folder of the stock replaced by a link
# to copies of its very files (same size and time as recorded) leaves them.
e2e_run_setup /VERYSILENT '/DIR=C:\Planung' /STOCKS=Glasora '/LOG=C:\setup.log'
mkdir -p "$USER_DIR/Kopie"
cp -a "$TARGET/Sanitaer/Waschtisch/." "$USER_DIR/Kopie/"
rm -rf "$TARGET/Sanitaer/Waschtisch"
ln -s "$USER_DIR/Kopie" "$TARGET/Sanitaer/Waschtisch"
e2e_run_setup /REMOVE /STOCKS=Glasora /VERYSILENT '/LOG=C:\setup.log'
for file in wt60.dat wt80.dat; do
  [ -f "$USER_DIR/Kopie/$file" ] || e2e_fail "the removal deleted $file through the link"
done
echo "e2e: target-links passed"
