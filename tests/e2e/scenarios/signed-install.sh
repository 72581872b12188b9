#!/bin/bash
# A release as it is shipped: SETUP.EXE and Setup32.dll on the medium signed with
# scripts/sign.sh (a throwaway certificate authority stands in for the distributor's) and
# verified against that authority; the signed program installs every stock, measuring the
# drive with the signed library, and registers them.
source "$(dirname "$0")/../scenario.sh"
e2e_begin "$1"
[ -f "$E2E_MEDIUM/Setup32.dll" ] || e2e_fail "Setup32.dll is missing from the build"
ca=$WINE_ENV_DIR/ca
bash "$E2E_SOURCE_ROOT/tests/sign/throwaway-ca.sh" "$ca" || e2e_fail "cannot make the throwaway authority"
SIGN_PKCS12=$ca/codesign.p12 SIGN_PASSWORD_FILE=$ca/password \
  bash "$E2E_SOURCE_ROOT/scripts/sign.sh" "$E2E_MEDIUM/SETUP.EXE" "$E2E_MEDIUM/Setup32.dll" || e2e_fail "signing failed"
for file in SETUP.EXE Setup32.dll; do
  osslsigncode verify -CAfile "$ca/ca.pem" -in "$E2E_MEDIUM/$file" >/dev/null 2>&1 || e2e_fail "the signed $file does not verify"
  echo "e2e: the signed $file verifies"
done

e2e_flow <<'FLOW'
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
click 1012
window Installationsart wählen
checked 1026
click 1012
window Kopiervorgang abgeschlossen
click 1012
exit
FLOW

key='SOFTWARE\Kelvaro\Version 2.0'
for section in Norholz Glasora Tonhagen Brausfeld; do
  e2e_expect_same_tree "$E2E_MEDIUM/Dorv/$section" "$E2E_DRIVE_C/Dorv/$section"
  e2e_expect_registry "$key\\$section" Pfad "REG_SZ C:\\Dorv\\$section"
done
