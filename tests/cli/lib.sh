# Shared by the command-line tests: the setup program run without a terminal (standard
# input closed, output into files) on a copy of the sample medium.
# Usage in a test: source lib.sh "$@"  (the first argument is the setup binary)

set -u
for variable in $(compgen -e | grep -E '^SETUP_(DRIVE_[A-Z]|REGISTRY_FILE)$'); do unset "$variable"; done
SETUP_BIN=$(readlink -f "${1:?path of the setup binary}")
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/setup-cli.XXXXXX")
MEDIUM=$WORK/medium
DRIVE_C=$WORK/drive_c
REGISTRY=$WORK/registry.reg
OUT=$WORK/stdout
ERR=$WORK/stderr
export LANG=C.UTF-8 LC_ALL=C.UTF-8 SETUP_DRIVE_C="$DRIVE_C" SETUP_REGISTRY_FILE="$REGISTRY"

cleanup() { rm -rf "$WORK"; }
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "--- stdout ---" >&2
    cat "$OUT" >&2 2>/dev/null
    echo "--- stderr ---" >&2
    cat "$ERR" >&2 2>/dev/null
    exit 1
}

# A fresh copy of the sample medium with the program beside its Setup.ini, an empty drive
# C: and no registry file.
prepare_medium() {
    rm -rf "$MEDIUM" "$DRIVE_C" "$REGISTRY"
    # The sample with one more stock, of stock number 0, that must be left alone.
    python3 "$ROOT/scripts/make-sample-medium.py" --held-back "$MEDIUM"
    cp "$SETUP_BIN" "$MEDIUM/setup"
    mkdir -p "$DRIVE_C"
}

# Runs the program with the arguments, standard input closed; its exit code in $CODE.
run_setup() {
    (cd "$WORK" && "$MEDIUM/setup" "$@" 0<&- >"$OUT" 2>"$ERR")
    CODE=$?
}

expect_code() {
    [ "$CODE" = "$1" ] || fail "exit code $CODE, expected $1 (arguments: $2)"
}

# The registry file as UTF-8 with LF line ends; empty when there is none.
registry_text() { [ -f "$REGISTRY" ] && iconv -f CP1252 -t UTF-8 "$REGISTRY" | tr -d '\r'; }

# The value line of a stock's key, e.g. "Pfad"="Z:\\x\\Dorv\\Glasora".
registry_value() {
    local key="[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\$1]"
    registry_text | awk -v key="$key" '$0 == key { on = 1; next } /^\[/ { on = 0 } on' | grep "^\"$2\"="
}

registered_stocks() {
    registry_text | sed -n 's/^\[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\\(.*\)\]$/\1/p' | tr '\n' ' '
}

# A Linux path as the program sees it through the DOS view (below Z:), backslashes doubled
# as in the registry file.
registry_path() { sed 's/\//\\\\/g; s/^/Z:/' <<<"$1"; }

# Log lines without their time stamps.
log_texts() { cut -c21- "$1"; }

expect_logged() {
    log_texts "$1" | grep -qxF -- "$2" || fail "the log $1 lacks: $2"
}

expect_copy_of() {
    diff -r "$1" "$2" >/dev/null || fail "$2 is not a copy of $1"
}

expect_nothing_done() {
    [ -z "$(ls -A "$DRIVE_C")" ] || fail "something was written to drive C: $(ls -A "$DRIVE_C")"
    [ -z "$(registered_stocks)" ] || fail "stocks were registered: $(registered_stocks)"
}

# Deletes a stock's key from the registry file, as a user with regedit or a run killed right
# after deleting it leaves it.
delete_key() {
    python3 - "$REGISTRY" "$1" <<'PY'
import sys
path, section = sys.argv[1], sys.argv[2]
lines = open(path, 'rb').read().split(b'\r\n')
key = b'[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\' + section.encode() + b']'
out, skipping = [], False
for line in lines:
    if line.startswith(b'['):
        skipping = line == key
    if not skipping:
        out.append(line)
open(path, 'wb').write(b'\r\n'.join(out))
PY
}
