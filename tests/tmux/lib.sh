# Shared by the tmux tests: runs the setup program in a private tmux server on a copy of the
# sample medium, types keys and reads the screen. Every wait has a time-out.
# Usage in a test: source lib.sh "$@"  (the first argument is the setup binary)

set -u
# The helpers' own text tools (sed, grep, tr) read the screen as UTF-8 whatever locale the
# caller has, or none: in the C locale sed would take the frame characters byte by byte.
export LC_ALL=C.UTF-8
# Only the drive and the registry file given here: nothing from the caller's environment.
for variable in $(compgen -e | grep -E '^SETUP_(DRIVE_[A-Z]|REGISTRY_FILE)$'); do unset "$variable"; done
SETUP_BIN=$(readlink -f "${1:?path of the setup binary}")
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/setup-tmux.XXXXXX")
MEDIUM=$WORK/medium
DRIVE_C=$WORK/drive_c
REGISTRY=$WORK/registry.reg
RUNS=0
TMUX_CMD=(tmux -L "setup-test-$$-0" -f /dev/null)
WAIT_SECONDS=${WAIT_SECONDS:-20}

cleanup() {
    "${TMUX_CMD[@]}" kill-server >/dev/null 2>&1 || true
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "--- screen ---" >&2
    screen >&2
    exit 1
}

# The sample medium with the program beside its Setup.ini, and an empty drive C:.
prepare_medium() {
    # The sample with one more stock, of stock number 0, that must be left alone.
    python3 "$ROOT/scripts/make-sample-medium.py" --held-back "$MEDIUM"
    cp "$SETUP_BIN" "$MEDIUM/setup"
    mkdir -p "$DRIVE_C"
}

# Starts the program in an 80 x 24 terminal (a new tmux server each time), with the
# arguments given; its exit code lands in $WORK/exit.
start_setup() {
    local args=""
    [ $# -eq 0 ] || args=$(printf ' %q' "$@")
    "${TMUX_CMD[@]}" kill-server >/dev/null 2>&1 || true
    RUNS=$((RUNS + 1))
    TMUX_CMD=(tmux -L "setup-test-$$-$RUNS" -f /dev/null)
    rm -f "$WORK/exit" "$WORK/stderr"
    "${TMUX_CMD[@]}" new-session -d -x "${COLS:-80}" -y "${ROWS:-24}" \
        -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -e SETUP_DRIVE_C="$DRIVE_C" -e SETUP_REGISTRY_FILE="$REGISTRY" \
        "cd '$WORK' && '$MEDIUM/setup'$args 2>'$WORK/stderr'; echo \$? >'$WORK/exit'; sleep 600" ||
        fail "tmux did not start"
}

screen() { "${TMUX_CMD[@]}" capture-pane -p 2>/dev/null; }

# Starts the program (arguments as for start_setup) and takes the default way to the copy:
# the welcome page, the target path C:\ and the complete installation, each with Enter.
start_complete_install() {
    start_setup "$@"
    wait_for "Willkommen"
    keys Enter
    wait_for "Zielpfad wählen"
    keys Enter
    wait_for "Installationsart wählen"
    keys Enter
}

# Waits until the screen shows the text (a fixed string).
wait_for() {
    local text=$1 deadline=$((SECONDS + WAIT_SECONDS))
    until screen | grep -qF -- "$text"; do
        [ $SECONDS -lt $deadline ] || fail "waited in vain for: $text"
        sleep 0.1
    done
}

# The text inside the boxes on the screen as one line: frames taken off, lines joined with
# a blank, so that a text wrapped anywhere is found whole.
screen_text() { screen | sed -E 's/│|┌|┐|└|┘|─|┤|├/ /g' | tr -s ' \n' ' '; }

# Waits until the screen shows the text, wherever a box wrapped it.
wait_for_text() {
    local text=$1 deadline=$((SECONDS + WAIT_SECONDS))
    until screen_text | grep -qF -- "$text"; do
        [ $SECONDS -lt $deadline ] || fail "waited in vain for: $text"
        sleep 0.1
    done
}

# Waits until the screen no longer shows the text.
wait_gone() {
    local text=$1 deadline=$((SECONDS + WAIT_SECONDS))
    while screen | grep -qF -- "$text"; do
        [ $SECONDS -lt $deadline ] || fail "still on screen: $text"
        sleep 0.1
    done
}

# Types keys (tmux key names), one at a time.
keys() {
    local key
    for key in "$@"; do
        "${TMUX_CMD[@]}" send-keys "$key" || fail "could not type $key"
        sleep 0.15
    done
}

# Waits for the program to end and checks its exit code.
wait_exit() {
    local expected=$1 deadline=$((SECONDS + WAIT_SECONDS))
    until [ -s "$WORK/exit" ]; do
        [ $SECONDS -lt $deadline ] || fail "the program did not end"
        sleep 0.1
    done
    [ "$(cat "$WORK/exit")" = "$expected" ] || fail "exit code $(cat "$WORK/exit"), expected $expected; $(cat "$WORK/stderr")"
}

# The registry file as UTF-8 with LF line ends.
registry_text() { iconv -f CP1252 -t UTF-8 "$REGISTRY" | tr -d '\r'; }

# Checks that a stock's tree was copied exactly and that its key holds the three values.
expect_installed() {
    local section=$1 short=$2 number=$3
    diff -r "$MEDIUM/Dorv/$section" "$DRIVE_C/Dorv/$section" >/dev/null || fail "$section was not copied exactly"
    local key="[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\$section]"
    local values
    values=$(registry_text | awk -v key="$key" '$0 == key { on = 1; next } /^\[/ { on = 0 } on')
    grep -qxF "\"Pfad\"=\"C:\\\\Dorv\\\\$section\"" <<<"$values" || fail "Pfad of $section: $values"
    grep -qxF "\"Herstellername\"=\"$short\"" <<<"$values" || fail "Herstellername of $section: $values"
    grep -qxF "\"Bestandsnummer\"=dword:$(printf %08x "$number")" <<<"$values" || fail "Bestandsnummer of $section: $values"
}

expect_not_installed() {
    local section=$1
    [ ! -e "$DRIVE_C/Dorv/$section" ] || fail "$section was copied"
    ! registry_text | grep -qF "\\Version 2.0\\$section]" || fail "$section was registered"
}
