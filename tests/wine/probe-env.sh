# What the Wine probe scripts share: a Wine prefix and display (tests/e2e/wine-env.sh), a
# work directory removed at the end, and numbered checks. Source it, then:
#
#   probe_begin WINDOWS_BUILD_DIR PROGRAM...   # the programs must be in the build directory
#   check "what" COMMAND...                  # prints ok/FAIL, counts failures
#   probe_end                                # exit status 1 when a check failed
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/wine-env.sh"

PROBE_BUILD_DIR=
PROBE_WORK=
failures=0

probe_begin() {
    PROBE_BUILD_DIR=${1:-}
    shift
    local program
    for program in "$@"; do
        [[ -n $PROBE_BUILD_DIR && -f $PROBE_BUILD_DIR/$program ]] ||
            { echo "FAIL - $program is not in the Windows build directory '${PROBE_BUILD_DIR}'"; exit 1; }
    done
    wine_env_check_program "$PROBE_BUILD_DIR/$1" || { echo "FAIL - the build does not suit this Wine"; exit 1; }
    wine_env_start || { echo "FAIL - no Wine prefix or display"; exit 1; }
    PROBE_WORK=$WINE_ENV_DIR/work
    mkdir -p "$PROBE_WORK"
}

check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then
        echo "ok   - $what"
    else
        echo "FAIL - $what"
        failures=$((failures + 1))
    fi
}

probe_end() {
    if ((failures)); then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
}
