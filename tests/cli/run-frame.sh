#!/bin/bash
# Every kind of run shares one frame: output nobody reads (a closed pipe), a dropped session
# (SIGHUP) and a log at the file size limit (ulimit -f) never end a run by a signal (exit
# codes 141, 129 and 153 never occur), SIGHUP acts as SIGTERM does, and a run whose log
# failed never ends with 0. For --status, --verify, --repair, --remove, --check-medium,
# --help, --version and an installation.
source "$(dirname "$0")/lib.sh" "$@"
command -v strace >/dev/null || fail "strace is missing (scripts/install-deps.sh)"

prepare_medium
TARGET=$WORK/Planung

# Each run: a name, then its arguments. A run with a log names it as @LOG@.
RUNS=(
    "status|--status|--log=@LOG@"
    "verify|--verify|--log=@LOG@"
    "repair|--repair|--log=@LOG@"
    "remove|--remove|--stocks=Glasora|--log=@LOG@"
    "check|--check-medium|--log=@LOG@"
    "install|--silent|--dir=$TARGET|--stocks=Norholz|--log=@LOG@"
    "help|--help"
    "version|--version"
)

# Glasora and Norholz installed below $TARGET, nothing else.
fresh_state() {
    rm -rf "$TARGET" "$REGISTRY" "$WORK"/*.log
    (cd "$WORK" && "$MEDIUM/setup" --silent --dir="$TARGET" --stocks=Glasora,Norholz 0<&- >/dev/null 2>&1) ||
        fail "the installation before the run failed"
}

# Sets NAME and ARGS of a run, its log at $1.
parse_run() {
    local spec=$1 log=$2
    IFS='|' read -r -a ARGS <<<"${spec//@LOG@/$log}"
    NAME=${ARGS[0]}
    ARGS=("${ARGS[@]:1}")
}

has_log() { [[ "${ARGS[*]}" == *--log=* ]]; }

expect_no_signal_death() {
    case $CODE in
        129 | 141 | 153) fail "$1: ended by a signal (exit code $CODE)" ;;
    esac
    [ "$CODE" -ge 0 ] && [ "$CODE" -le 7 ] || fail "$1: exit code $CODE"
}

# The log ends with the line of the run's exit code.
expect_last_line() {
    local log=$1 what=$2
    [ -s "$log" ] || fail "$what: no log"
    log_texts "$log" | tail -n 1 | grep -q "^Ende mit Exitcode $CODE: " ||
        fail "$what: the log does not end with exit code $CODE: $(log_texts "$log" | tail -n 1)"
}

# The exit codes of undisturbed runs, for comparison.
declare -A NORMAL
for spec in "${RUNS[@]}"; do
    fresh_state
    parse_run "$spec" "$WORK/normal.log"
    run_setup "${ARGS[@]}"
    NORMAL[$NAME]=$CODE
done
[ "${NORMAL[status]}" = 0 ] && [ "${NORMAL[remove]}" = 0 ] && [ "${NORMAL[install]}" = 0 ] &&
    [ "${NORMAL[help]}" = 0 ] || fail "undisturbed runs: $(declare -p NORMAL)"

# 1. Standard output and standard error a pipe whose reader has gone. The program starts with
# SIGPIPE as a shell leaves it (default: death). Output is lost, the run goes to its end; its
# code is that of an undisturbed run, except for --help and --version, whose output is all
# they do (1).
for spec in "${RUNS[@]}"; do
    fresh_state
    parse_run "$spec" "$WORK/pipe.log"
    CODE=$(cd "$WORK" && python3 - "$MEDIUM/setup" "${ARGS[@]}" <<'PY'
import os, subprocess, sys
read_end, write_end = os.pipe()
os.close(read_end)
code = subprocess.call(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=write_end, stderr=write_end)
print(128 - code if code < 0 else code)  # a death by signal N as a shell reports it
PY
)
    expect_no_signal_death "$NAME with a closed output pipe"
    case $NAME in
        help | version) expect_code 1 "$NAME with a closed output pipe" ;;
        *) expect_code "${NORMAL[$NAME]}" "$NAME with a closed output pipe" ;;
    esac
    if has_log; then expect_last_line "$WORK/pipe.log" "$NAME with a closed output pipe"; fi
done
echo "closed output pipe: ok"

# 2. SIGHUP, and for comparison SIGTERM, arriving at the run's first write (strace delivers it
# there, so it comes after the program's start and before its end). SIGHUP does what SIGTERM
# does: the same exit code, the log to its last line.
signal_at_first_write() {
    local signal=$1
    # The main thread alone is traced: one signal, at its first write. (The sanitizer's leak
    # check does not work under a tracer.)
    (cd "$WORK" && ASAN_OPTIONS=detect_leaks=0 strace -qq -o /dev/null -e trace=write \
        -e inject=write:signal="$signal":when=1 "$MEDIUM/setup" "${ARGS[@]}" 0<&- >"$OUT" 2>"$ERR")
    CODE=$?
}
for spec in "${RUNS[@]}"; do
    declare -A BY_SIGNAL=()
    for signal in SIGTERM SIGHUP; do
        fresh_state
        parse_run "$spec" "$WORK/$signal.log"
        signal_at_first_write "$signal"
        expect_no_signal_death "$NAME with $signal"
        [ "$CODE" != 143 ] || fail "$NAME: ended by SIGTERM"
        if has_log; then expect_last_line "$WORK/$signal.log" "$NAME with $signal"; fi
        BY_SIGNAL[$signal]=$CODE
    done
    [ "${BY_SIGNAL[SIGHUP]}" = "${BY_SIGNAL[SIGTERM]}" ] ||
        fail "$NAME: SIGHUP gives ${BY_SIGNAL[SIGHUP]}, SIGTERM ${BY_SIGNAL[SIGTERM]}"
done
echo "SIGHUP as SIGTERM: ok"

# 3. The log at the file size limit from its first line (as a full disk would be): no
# SIGXFSZ death, a warning on standard error, and never 0. --help and --version have no log:
# their output is a file at the limit.
for spec in "${RUNS[@]}"; do
    fresh_state
    parse_run "$spec" "$WORK/full.log"
    head -c $((64 * 1024)) /dev/zero | tr '\0' '#' >"$WORK/full.log"
    if has_log; then
        (cd "$WORK" && ulimit -f 64 && exec "$MEDIUM/setup" "${ARGS[@]}" 0<&- >"$OUT" 2>"$ERR")
    else
        (cd "$WORK" && ulimit -f 64 && exec "$MEDIUM/setup" "${ARGS[@]}" 0<&- >>"$WORK/full.log" 2>"$ERR")
    fi
    CODE=$?
    expect_no_signal_death "$NAME with a full log"
    [ "$CODE" != 0 ] || fail "$NAME with a full log ended with 0"
    if has_log; then
        grep -qF "setup: Warnung: Das Protokoll \"$WORK/full.log\" lässt sich nicht weiterschreiben" "$ERR" ||
            fail "$NAME with a full log: no warning: $(cat "$ERR")"
        [ "${NORMAL[$NAME]}" != 0 ] || expect_code 1 "$NAME with a full log"
    else
        expect_code 1 "$NAME with a full output file"
        grep -qF "setup: Die Standardausgabe lässt sich nicht schreiben." "$ERR" || fail "$NAME: no message: $(cat "$ERR")"
    fi
done
echo "full log: ok"

# Control characters from the registry (anything can write it) reach the terminal as blanks,
# in --status as in the log: the table keeps its tabs and its columns, a tab in a value included.
fresh_state
python3 - "$REGISTRY" <<'PY'
import sys
path = sys.argv[1]
data = open(path, "rb").read()
assert b'"Herstellername"="Glasora"' in data
open(path, "wb").write(data.replace(b'"Herstellername"="Glasora"', b'"Herstellername"="Glas\x1b]0;x\x07or\ta\x9d"', 1))
PY
run_setup --status
expect_code 0 "--status with control characters in a value"
grep -q $'[\x01-\x08\x0b-\x1f\x7f]\|\xc2\x9d' "$OUT" && fail "control characters on standard output: $(cat -A "$OUT")"
grep -qF "Glas ]0;x or a " "$OUT" || fail "the maker is not shown blanked: $(cat -A "$OUT")"
awk -F'\t' 'NF != 6 { exit 1 }' "$OUT" || fail "the table lost its columns: $(cat -A "$OUT")"
echo "control characters in --status: ok"
