#!/bin/bash
# A dry run prints its plan and touches nothing; a target drive with too little room (a
# stock larger than any disk, as a sparse file) ends with code 3 and copies nothing, and the
# dry run of the same choice says so with the same code.
source "$(dirname "$0")/lib.sh" "$@"

prepare_medium
run_setup --plan --stocks=Glasora
expect_code 0 "--plan"
expect_nothing_done
grep -qxF 'Plan: installieren nach C:\Dorv' "$OUT" || fail "no target in the plan"
grep -qx 'Plan: Bestand Glasora (Glasora): [0-9]* K, 4 Dateien' "$OUT" || fail "no stock line in the plan"
grep -qx 'Plan: benötigt [0-9]* K, frei [0-9]* K' "$OUT" || fail "no space line in the plan"
grep -qxF 'Plan: Registry HKEY_LOCAL_MACHINE\SOFTWARE\Kelvaro\Version 2.0\Glasora: Pfad = "C:\Dorv\Glasora", Herstellername = "Glasora", Bestandsnummer = 2031' "$OUT" ||
    fail "no registry line in the plan"
[ "$(grep -c '^Plan: ' "$OUT")" = 4 ] || fail "the plan has other lines"

# 16 TiB in one file that takes no room: more than any drive has free.
truncate -s 16T "$MEDIUM/Dorv/Glasora/riesig.dat" 2>/dev/null || truncate -s 4T "$MEDIUM/Dorv/Glasora/riesig.dat" ||
    fail "cannot make the sparse file"
for args in "--silent --stocks=Glasora,Tonhagen" "--plan --stocks=Glasora"; do
    # shellcheck disable=SC2086
    run_setup $args --log="$WORK/space.log"
    expect_code 3 "$args"
    expect_nothing_done
    expect_logged "$WORK/space.log" "Ende mit Exitcode 3: zu wenig Platz auf dem Ziellaufwerk"
done
expect_logged "$WORK/space.log" "Meldung: Der Festplattenplatz reicht nicht zum Kopieren! / Bitte überprüfen Sie Ihre Angaben!"
grep -q ': der Platz reicht nicht$' "$OUT" || fail "the dry run does not say that the room is short"
echo "plan and space: ok"
