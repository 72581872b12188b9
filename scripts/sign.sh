#!/usr/bin/env bash
# Signs Windows programs in place with Authenticode (SHA-256), using osslsigncode.
#
#   SIGN_PKCS12=/secure/codesign.p12 SIGN_PASSWORD_FILE=/secure/codesign.pass \
#     bash scripts/sign.sh [FILE...]
#
# Without FILE it signs build/win32/SETUP.EXE and build/win32/Setup32.dll.
#
#   SIGN_PKCS12         the code-signing certificate with its private key (and, best, its chain)
#   SIGN_PASSWORD_FILE  a file whose first line is the PKCS#12 password, or
#   SIGN_PASSWORD       the password itself (for a CI secret; it is handed on through a
#                       private temporary file, never on a command line)
#   SIGN_TIMESTAMP_URL  optional: an RFC 3161 time-stamp server, so that the signature stays
#                       valid after the certificate expires
#   SIGN_DESCRIPTION    optional: the program description shown in the elevation prompt
#
# Certificates and passwords stay outside the repository. A file that is signed already gets
# the new signature in place of the old one. Each file is replaced only when signing it worked.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)

fail() {
  echo "sign.sh: $*" >&2
  exit 1
}

command -v osslsigncode >/dev/null || fail "osslsigncode is missing (bash scripts/install-deps.sh installs it)"
[ -n "${SIGN_PKCS12:-}" ] || fail "SIGN_PKCS12 must name the PKCS#12 file with the code-signing certificate"
[ -f "$SIGN_PKCS12" ] && [ -r "$SIGN_PKCS12" ] || fail "cannot read the PKCS#12 file '$SIGN_PKCS12'"

files=("$@")
if [ ${#files[@]} -eq 0 ]; then files=("$ROOT/build/win32/SETUP.EXE" "$ROOT/build/win32/Setup32.dll"); fi
for file in "${files[@]}"; do
  [ -f "$file" ] || fail "no such file: $file"
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/sign.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

if [ -n "${SIGN_PASSWORD_FILE:-}" ]; then
  [ -f "$SIGN_PASSWORD_FILE" ] && [ -r "$SIGN_PASSWORD_FILE" ] || fail "cannot read the password file '$SIGN_PASSWORD_FILE'"
  password_file=$SIGN_PASSWORD_FILE
elif [ -n "${SIGN_PASSWORD+set}" ]; then
  password_file=$WORK/password
  (umask 077 && printf '%s\n' "$SIGN_PASSWORD" >"$password_file")
else
  fail "give the PKCS#12 password in SIGN_PASSWORD_FILE or SIGN_PASSWORD"
fi

options=(-pkcs12 "$SIGN_PKCS12" -readpass "$password_file" -h sha256
  -n "${SIGN_DESCRIPTION:-DORV Setup}")
if [ -n "${SIGN_TIMESTAMP_URL:-}" ]; then options+=(-ts "$SIGN_TIMESTAMP_URL"); fi

for file in "${files[@]}"; do
  name=$(basename "$file")
  unsigned=$WORK/$name.unsigned
  signed=$WORK/$name.signed
  # osslsigncode refuses a signed file; a release signed again gets only the new signature.
  if osslsigncode remove-signature -in "$file" -out "$unsigned" >/dev/null 2>&1; then
    echo "sign.sh: $name was signed already; its old signature is replaced"
  else
    rm -f "$unsigned"
    cp "$file" "$unsigned"
  fi
  if ! osslsigncode sign "${options[@]}" -in "$unsigned" -out "$signed" >"$WORK/log" 2>&1; then
    cat "$WORK/log" >&2
    fail "signing $file failed; the file is unchanged"
  fi
  # Replaced in one step, keeping the file's mode.
  cp "$signed" "$file.signing" && chmod --reference="$file" "$file.signing" && mv -f "$file.signing" "$file" ||
    { rm -f "$file.signing"; fail "cannot replace $file"; }
  echo "sign.sh: signed $file"
done
