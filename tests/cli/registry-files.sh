#!/bin/bash
# Registry files as regedit writes them: exports of Wine's regedit (version 5.00, UTF-16LE
# with a byte-order mark, and REGEDIT4 in Windows-1252), the latter also with CR LF turned into
# LF and CR line ends. A run that installs Glasora and Norholz changes Glasora's key and adds
# Norholz's at the end; every other byte of the file stays as it was, in the file's own
# encoding, header and line ends, and nothing is left beside it.
source "$(dirname "$0")/lib.sh" "$@"
FIXTURES=$ROOT/tests/cli/fixtures

# The text of a registry file as UTF-8, line ends kept.
as_utf8() {
    case "$(head -c 2 "$1" | od -An -tx1 | tr -d ' ')" in
        fffe) iconv -f UTF-16 -t UTF-8 "$1" ;;
        *) iconv -f CP1252 -t UTF-8 "$1" ;;
    esac
}

# The text of a file whose lines end in lineEnd, with LF line ends (CR LF keeps its CR), and
# without the section of the key named.
without_section() {
    tr "$2" '\n' <"$1" | awk -v key="$3" '{ line = $0; sub(/\r$/, "", line) } line ~ /^\[/ { skip = (line == key) } !skip'
}

# The value lines of a key's section.
section_values() {
    tr "$2" '\n' <"$1" | tr -d '\r' | awk -v key="$3" '/^\[/ { on = ($0 == key); next } on && NF'
}

check_file() {
    local name=$1 before=$2 kind=$3 lineEnd=$'\n'
    [ "$kind" = cr ] && lineEnd=$'\r'
    local glasora='[HKEY_LOCAL_MACHINE\Software\Kelvaro\Version 2.0\Glasora]'
    prepare_medium
    cp "$before" "$REGISTRY"
    run_setup --silent --dir="$WORK/Planung" --stocks=Glasora,Norholz
    expect_code 0 "$name"
    [ "$(head -c 40 "$REGISTRY" | od -An -tx1)" = "$(head -c 40 "$before" | od -An -tx1)" ] ||
        fail "$name: the header or encoding changed"
    as_utf8 "$before" >"$WORK/old.txt" || fail "$name: cannot read the fixture"
    as_utf8 "$REGISTRY" >"$WORK/new.txt" || fail "$name: the file is no longer in its encoding"
    # Outside Glasora's key the file before is where the file after begins, byte for byte;
    # what follows is Norholz's new key.
    without_section "$WORK/old.txt" "$lineEnd" "$glasora" >"$WORK/old.rest"
    without_section "$WORK/new.txt" "$lineEnd" "$glasora" >"$WORK/new.rest"
    cmp -s "$WORK/old.rest" <(head -c "$(wc -c <"$WORK/old.rest")" "$WORK/new.rest") ||
        fail "$name: bytes outside the key changed: $(diff "$WORK/old.rest" "$WORK/new.rest" | head -20)"
    [ "$(tail -c +"$(($(wc -c <"$WORK/old.rest") + 1))" "$WORK/new.rest" | tr -d '\r' | grep -v '^$' | head -1)" = \
        '[HKEY_LOCAL_MACHINE\SOFTWARE\Kelvaro\Version 2.0\Norholz]' ] || fail "$name: Norholz was not added at the end"
    # Only the file's own line ends.
    local lf cr
    lf=$(tr -dc '\n' <"$WORK/new.txt" | wc -c)
    cr=$(tr -dc '\r' <"$WORK/new.txt" | wc -c)
    case "$kind" in
        crlf) [ "$lf" = "$cr" ] || fail "$name: $lf LF against $cr CR" ;;
        lf) [ "$cr" = 0 ] || fail "$name: CR in an LF file" ;;
        cr) [ "$lf" = 0 ] || fail "$name: LF in a CR file" ;;
    esac
    # Glasora's values replaced where they stood, its other value kept.
    local expected
    expected=$(printf '%s\n' '"Bestandsnummer"=dword:000007ef' '"Herstellername"="Glasora"' '"Notiz"="von Hand"' \
        "\"Pfad\"=\"$(registry_path "$WORK/Planung/Dorv/Glasora")\"")
    [ "$(section_values "$WORK/new.txt" "$lineEnd" "$glasora")" = "$expected" ] ||
        fail "$name: Glasora's key holds: $(section_values "$WORK/new.txt" "$lineEnd" "$glasora")"
    [ "$(ls -A "$WORK" | grep -c registry)" = 1 ] || fail "$name: left beside the file: $(ls -A "$WORK")"
}

for fixture in wine-regedit-5.00 regedit4; do
    check_file "$fixture" "$FIXTURES/$fixture.reg" crlf
done
tr -d '\r' <"$FIXTURES/regedit4.reg" >"$WORK/regedit4-lf.reg"
check_file "REGEDIT4 with LF" "$WORK/regedit4-lf.reg" lf
tr -d '\n' <"$FIXTURES/regedit4.reg" >"$WORK/regedit4-cr.reg"
check_file "REGEDIT4 with CR" "$WORK/regedit4-cr.reg" cr
echo "registry-files: ok"
