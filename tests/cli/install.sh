#!/bin/bash
# Installing without a terminal: the named stocks into a Linux directory, every stock into a
# DOS path, and registering in place; files, registry, log and exit code.
source "$(dirname "$0")/lib.sh" "$@"

prepare_medium
run_setup --silent --dir="$WORK/Planung" --stocks=glasora,Brausfeld --log="$WORK/setup.log"
expect_code 0 "--stocks"
expect_copy_of "$MEDIUM/Dorv/Glasora" "$WORK/Planung/Dorv/Glasora"
expect_copy_of "$MEDIUM/Dorv/Brausfeld" "$WORK/Planung/Dorv/Brausfeld"
cmp -s "$MEDIUM/Dorv/Dorv_cbp.mdw" "$WORK/Planung/Dorv/Dorv_cbp.mdw" || fail "the database file was not copied"
[ "$(ls "$WORK/Planung/Dorv")" = "$(printf 'Brausfeld\nDorv_cbp.mdw\nGlasora')" ] || fail "other stocks copied: $(ls "$WORK/Planung/Dorv")"
[ "$(registered_stocks)" = "Glasora Brausfeld " ] || fail "registered: $(registered_stocks)"
[ "$(registry_value Glasora Pfad)" = "\"Pfad\"=\"$(registry_path "$WORK/Planung/Dorv/Glasora")\"" ] ||
    fail "Pfad of Glasora: $(registry_value Glasora Pfad)"
grep -q '^Kopiere Glasora (4 Dateien)$' "$ERR" || fail "no progress line for Glasora on standard error"
expect_logged "$WORK/setup.log" "Ende mit Exitcode 0: installiert oder registriert"
expect_logged "$WORK/setup.log" "Registry: HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Brausfeld: Bestandsnummer = 3005"
iconv -f UTF-8 -t UTF-8 "$WORK/setup.log" >/dev/null || fail "the log is not UTF-8"
grep -q 'Musterbestand, Nr. 0, nicht angeboten' "$WORK/setup.log" || fail "the catalogue line is missing"

# Appended, not replaced: a second run into a DOS path adds its lines.
lines=$(wc -l <"$WORK/setup.log")
run_setup --silent --dir='C:\Daten' --log="$WORK/setup.log"
expect_code 0 "--dir=C:\\Daten"
for stock in Norholz Glasora Tonhagen Brausfeld; do expect_copy_of "$MEDIUM/Dorv/$stock" "$DRIVE_C/Daten/Dorv/$stock"; done
[ ! -e "$DRIVE_C/Daten/Dorv/Muster" ] || fail "the stock with number 0 was copied"
[ "$(wc -l <"$WORK/setup.log")" -gt $((lines + 5)) ] || fail "the log was not appended to"
[ "$(head -c 20 "$WORK/setup.log" | cut -c11)" = " " ] || fail "the log lost its first line"
[ "$(registry_value Norholz Pfad)" = '"Pfad"="C:\\Daten\\Dorv\\Norholz"' ] || fail "Pfad of Norholz: $(registry_value Norholz Pfad)"

# Registering in place: nothing copied, the log on standard error by default.
prepare_medium
run_setup --silent --in-place
expect_code 0 "--in-place"
[ -z "$(ls -A "$DRIVE_C")" ] || fail "something was copied"
[ "$(registered_stocks)" = "Norholz Glasora Tonhagen Brausfeld " ] || fail "registered: $(registered_stocks)"
[ "$(registry_value Tonhagen Pfad)" = "\"Pfad\"=\"$(registry_path "$MEDIUM/Dorv/Tonhagen")\"" ] ||
    fail "Pfad of Tonhagen: $(registry_value Tonhagen Pfad)"
expect_logged "$ERR" "Ende mit Exitcode 0: installiert oder registriert"

# A registry file that is no registry file is never overwritten: copied, but not registered.
prepare_medium
echo "keine Registry" >"$REGISTRY"
run_setup --silent --stocks=Glasora
expect_code 6 "an unusable registry file"
expect_copy_of "$MEDIUM/Dorv/Glasora" "$DRIVE_C/Dorv/Glasora"
[ "$(cat "$REGISTRY")" = "keine Registry" ] || fail "the registry file was changed"
expect_logged "$ERR" "Registry: Schlüssel HKEY_LOCAL_MACHINE\SOFTWARE\Kelvaro\Version 2.0\Glasora nicht angelegt (Fehler 1009)"
expect_logged "$ERR" "Ende mit Exitcode 6: kopiert, aber die Registry konnte nicht geschrieben werden"
echo "install: ok"
