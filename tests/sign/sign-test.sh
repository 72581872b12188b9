#!/bin/bash
# Signs copies of the built SETUP.EXE and Setup32.dll with scripts/sign.sh and a throwaway
# certificate authority, and checks them with osslsigncode verify: the signed files verify
# against that authority; an unsigned file, a signed file changed afterwards, and a signed
# file checked against another authority do not; a wrong password leaves the file unchanged;
# signing again replaces the signature.
#
#   tests/sign/sign-test.sh WINDOWS_BUILD_DIR
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
build=${1:?usage: sign-test.sh WINDOWS_BUILD_DIR}

failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; failures=$((failures + 1)); fi
}
fails() { ! "$@"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/sign-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
for file in SETUP.EXE Setup32.dll; do
  [ -f "$build/$file" ] || { echo "FAIL - $build/$file is missing: build the Windows preset first"; exit 1; }
  cp "$build/$file" "$work/$file"
  cp "$build/$file" "$work/unsigned-$file"
done
bash "$HERE/throwaway-ca.sh" "$work/ca" || { echo "FAIL - cannot make the throwaway authority"; exit 1; }

verify() {  # verify FILE [CA]
  osslsigncode verify -CAfile "${2:-$work/ca/ca.pem}" -in "$1" >"$work/verify.log" 2>&1
}

# No time-stamp server here: the test runs without the network.
export SIGN_PKCS12=$work/ca/codesign.p12
unset SIGN_PASSWORD SIGN_TIMESTAMP_URL
check "sign.sh signs both files with the password from a file" \
  env SIGN_PASSWORD_FILE="$work/ca/password" bash "$ROOT/scripts/sign.sh" "$work/SETUP.EXE" "$work/Setup32.dll"
for file in SETUP.EXE Setup32.dll; do
  check "$file verifies against the throwaway authority" verify "$work/$file"
  check "$file names the code-signing certificate's subject" grep -q "Tonhagen & Sohn Codesignatur" "$work/verify.log"
  check "$file does not verify against another authority" fails verify "$work/$file" "$work/ca/other-ca.pem"
  check "the unsigned $file does not verify" fails verify "$work/unsigned-$file"
  check "$file is still a Windows program of the same kind" \
    test "$(head -c 2 "$work/$file")" = MZ -a "$(stat -c %s "$work/$file")" -gt "$(stat -c %s "$work/unsigned-$file")"
done

# One byte of the program's code changed after signing.
cp "$work/SETUP.EXE" "$work/tampered.exe"
offset=$(( $(stat -c %s "$work/unsigned-SETUP.EXE") / 2 ))
byte=$(od -An -t u1 -j "$offset" -N 1 "$work/tampered.exe" | tr -d ' ')
printf "$(printf '\\%03o' $(( (byte + 1) % 256 )))" | dd of="$work/tampered.exe" bs=1 seek="$offset" conv=notrunc status=none
check "a signed SETUP.EXE changed afterwards does not verify" fails verify "$work/tampered.exe"

# A wrong password: the file stays as it was.
cp "$work/unsigned-Setup32.dll" "$work/wrong.dll"
check "a wrong password fails" fails env SIGN_PASSWORD=falsch bash "$ROOT/scripts/sign.sh" "$work/wrong.dll"
check "and leaves the file unchanged" cmp -s "$work/wrong.dll" "$work/unsigned-Setup32.dll"
check "a missing certificate fails" fails env SIGN_PKCS12="$work/none.p12" SIGN_PASSWORD=x \
  bash "$ROOT/scripts/sign.sh" "$work/wrong.dll"

# The password from the environment, and signing a signed file again.
check "sign.sh takes the password from SIGN_PASSWORD and signs a signed file again" \
  env SIGN_PASSWORD="$(cat "$work/ca/password")" bash "$ROOT/scripts/sign.sh" "$work/SETUP.EXE"
check "the signed-again SETUP.EXE verifies" verify "$work/SETUP.EXE"
check "it carries one signature, not two" grep -q '^Number of verified signatures: 1$' "$work/verify.log"

if ((failures)); then echo "$failures check(s) failed"; exit 1; fi
echo "all checks passed"
