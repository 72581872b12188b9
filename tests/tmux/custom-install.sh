#!/bin/bash
# A custom installation: two stocks ticked in the list, with the running total checked.
source "$(dirname "$0")/lib.sh" "$@"
prepare_medium
start_setup

wait_for "Willkommen"
keys Enter
wait_for "Zielpfad wählen"
keys Enter
wait_for "Installationsart wählen"
keys b  # the letter of "&Benutzerdefiniert"
wait_for "(*) Benutzerdefiniert"
wait_for "( ) Vollständig"
keys Enter

wait_for "Auswahl der zu installierenden Datenbestände"
wait_for "Villeroy & Boch"
rows=$(screen | grep -E '\[[ *]\] ')
[ "$(sed -E 's/.*\[[ *]\] ([A-Za-zü& ]+[a-z]) .*/\1/' <<<"$rows" | paste -sd,)" = \
  "Hansgrohe,Keramag,Nobilia Küchen,Villeroy & Boch" ] || fail "rows not in label order: $rows"
grep -qF "Musterbestand" <<<"$rows" && fail "a stock with number 0 is listed"
size_of() { screen | grep -F "] $1 " | grep -oE '[0-9]+ K' | grep -oE '[0-9]+'; }
hansgrohe=$(size_of Hansgrohe)
keramag=$(size_of Keramag)
[ -n "$hansgrohe" ] && [ -n "$keramag" ] || fail "no sizes in the list"
wait_for "Benötigt:              78 K"

# "&Weiter >" has the focus; Tab goes on to "Abbrechen" and then to the list.
keys Tab Tab Space
wait_for "[*] Hansgrohe"
wait_for "Benötigt:              $((78 + hansgrohe)) K"
keys Down Enter
wait_for "[*] Keramag"
wait_for "Benötigt:              $((78 + hansgrohe + keramag)) K"
# Ticking and unticking a third stock brings the total back.
keys Down Space
wait_for "[*] Nobilia Küchen"
keys Space
wait_for "[ ] Nobilia Küchen"
wait_for "Benötigt:              $((78 + hansgrohe + keramag)) K"
# Tab leads from the list over "< Zurück" to "Weiter >".
keys Tab Tab Enter

wait_for "Kopiervorgang abgeschlossen"
wait_for "Willkommen zu den 3D Daten zur Computerplanung im DORV® Datenformat"
keys Enter
wait_exit 0

cmp -s "$MEDIUM/Dorv/Dorv_cbp.mdw" "$DRIVE_C/Dorv/Dorv_cbp.mdw" || fail "the database file was not copied"
expect_installed Hansgrohe "Hansgrohe" 3005
expect_installed Keramag "Keramag" 2031
expect_not_installed Nobilia
expect_not_installed Villeroy
expect_not_installed Muster
echo "custom installation: ok"
