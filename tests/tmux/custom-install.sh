#!/bin/bash
# A custom installation: two stocks ticked in the list, with the running total checked.
source "$(dirname "$0")/lib.sh" "$@"
prepare_medium
start_setup

wait_for "Willkommen"
keys Enter
wait_for "Zielpfad wählen"
# The focus starts on the checked radio button, as on Windows: Space keeps the choice.
keys Space Enter
wait_for "Installationsart wählen"
keys b  # the letter of "&Benutzerdefiniert"
wait_for "(*) Benutzerdefiniert"
wait_for "( ) Vollständig"
keys Enter

wait_for "Auswahl der zu installierenden Datenbestände"
wait_for "Tonhagen & Sohn"
rows=$(screen | grep -E '\[[ *]\] ')
[ "$(sed -E 's/.*\[[ *]\] ([A-Za-zü& ]+[a-z]) .*/\1/' <<<"$rows" | paste -sd,)" = \
  "Brausfeld,Glasora,Norholz Küchen,Tonhagen & Sohn" ] || fail "rows not in label order: $rows"
grep -qF "Musterbestand" <<<"$rows" && fail "a stock with number 0 is listed"
size_of() { screen | grep -F "] $1 " | grep -oE '[0-9]+ K' | grep -oE '[0-9]+'; }
brausfeld=$(size_of Brausfeld)
glasora=$(size_of Glasora)
[ -n "$brausfeld" ] && [ -n "$glasora" ] || fail "no sizes in the list"
wait_for "Benötigt:              78 K"

# "&Weiter >" has the focus, as on Windows; Shift+Tab goes back to the list, the last tab stop.
keys BTab Space
wait_for "[*] Brausfeld"
wait_for "Benötigt:              $((78 + brausfeld)) K"
keys Down Enter
wait_for "[*] Glasora"
wait_for "Benötigt:              $((78 + brausfeld + glasora)) K"
# Ticking and unticking a third stock brings the total back.
keys Down Space
wait_for "[*] Norholz Küchen"
keys Space
wait_for "[ ] Norholz Küchen"
wait_for "Benötigt:              $((78 + brausfeld + glasora)) K"
# Tab goes round the tab stops: "Weiter >", "Abbrechen", the list ("< Zurück" has none).
keys Tab Tab Tab Space
wait_for "[*] Norholz Küchen"
keys Space
wait_for "[ ] Norholz Küchen"
keys Tab Enter

wait_for "Kopiervorgang abgeschlossen"
wait_for "Willkommen zu den 3D Daten zur Computerplanung"
keys Enter
wait_exit 0

cmp -s "$MEDIUM/Dorv/Dorv_cbp.mdw" "$DRIVE_C/Dorv/Dorv_cbp.mdw" || fail "the database file was not copied"
expect_installed Brausfeld "Brausfeld" 3005
expect_installed Glasora "Glasora" 2031
expect_not_installed Norholz
expect_not_installed Tonhagen
expect_not_installed Muster
echo "custom installation: ok"
