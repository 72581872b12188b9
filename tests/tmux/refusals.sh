#!/bin/bash
# The program refuses to run without a terminal, or in one smaller than 80 x 24, with a
# message and a non-zero exit code, and without waiting for anything.
source "$(dirname "$0")/lib.sh" "$@"
prepare_medium

status=0
LANG=C.UTF-8 timeout 10 "$MEDIUM/setup" </dev/null >"$WORK/out" 2>"$WORK/err" || status=$?
[ $status -ne 0 ] || fail "no error without a terminal"
[ $status -ne 124 ] || fail "the program hung without a terminal"
grep -qF "Terminal" "$WORK/err" || fail "no message without a terminal: $(cat "$WORK/err")"
grep -qF "Standardeingabe" "$WORK/err" || fail "the message does not say what is missing: $(cat "$WORK/err")"

COLS=70 ROWS=20 start_setup
wait_exit 1
grep -qF "80 × 24" "$WORK/stderr" || fail "no message about the terminal size: $(cat "$WORK/stderr")"
grep -qF "70 × 20" "$WORK/stderr" || fail "the message does not name the terminal's size: $(cat "$WORK/stderr")"
echo "refusals: ok"
