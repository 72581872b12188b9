#!/bin/bash
# The disc image of the sample medium (scripts/make-medium-image.sh): the check runs first
# and a medium with an error gets no image; the image holds the medium, the program files and
# an autorun.inf, in the Joliet names Windows reads. Its files, read the way Windows reads
# the disc (its Joliet tree, not the Rock Ridge one, extracted read-only, as this machine
# cannot mount an image), install without a terminal exactly as the folder does: the same
# files and the same registry file.
source "$(dirname "$0")/lib.sh" "$@"
command -v xorriso >/dev/null || fail "xorriso is missing (scripts/install-deps.sh)"
# The disc's files are read-only, folders too.
cleanup() { chmod -R u+w "$WORK" 2>/dev/null; rm -rf "$WORK"; }

# Stand-ins for the Windows program files, which the Linux program does not need.
windows=$WORK/win32
mkdir -p "$windows"
printf 'MZ setup' >"$windows/SETUP.EXE"
printf 'MZ dll' >"$windows/Setup32.dll"
image() { bash "$ROOT/scripts/make-medium-image.sh" --windows-build "$windows" --setup "$SETUP_BIN" "$@" >"$OUT" 2>"$ERR"; }

# A medium with an error: no image, unless told otherwise.
cp -r "$ROOT/examples/medium" "$WORK/faulty"
rm "$WORK/faulty/Dorv/Dorv_cbp.mdw"
image "$WORK/faulty" "$WORK/faulty.iso"
CODE=$?
expect_code 1 "an image of a medium without its database file"
[ ! -e "$WORK/faulty.iso" ] || fail "an image was made of a faulty medium"
grep -q '^Fehler: Die Datenbankdatei fehlt' "$OUT" || fail "the finding was not shown"
image --ignore-errors "$WORK/faulty" "$WORK/faulty.iso" || fail "--ignore-errors made no image"
[ -s "$WORK/faulty.iso" ] || fail "--ignore-errors made no image"

image --label Planung_2024 "$ROOT/examples/medium" "$WORK/medium.iso" || fail "no image of the sample medium"
xorriso -indev "$WORK/medium.iso" -pvd_info 2>/dev/null | grep -q '^Volume Id *: PLANUNG_2024$' || fail "not the label"
image --label "zu lang für ein Label" "$ROOT/examples/medium" "$WORK/other.iso"
CODE=$?
expect_code 2 "a label that Joliet cannot hold"

tree=$WORK/disc
xorriso -osirrox on -read_fs norock -indev "$WORK/medium.iso" -extract / "$tree" >/dev/null 2>&1 ||
    fail "cannot read the image"
[ "$(tr -d '\r' <"$tree/autorun.inf")" = $'[autorun]\nopen=SETUP.EXE\nicon=SETUP.EXE,0\nlabel=PLANUNG_2024' ] ||
    fail "autorun.inf: $(cat "$tree/autorun.inf")"
cmp -s "$windows/SETUP.EXE" "$tree/SETUP.EXE" && cmp -s "$windows/Setup32.dll" "$tree/Setup32.dll" ||
    fail "the program files are not on the image"
diff -r "$ROOT/examples/medium" "$tree" -x SETUP.EXE -x Setup32.dll -x autorun.inf >/dev/null ||
    fail "the image does not hold the medium: $(diff -rq "$ROOT/examples/medium" "$tree" | head -3)"

# The same installation from the folder and from the disc.
install_from() {
    local medium=$1 result=$2
    rm -rf "$DRIVE_C" "$REGISTRY" && mkdir -p "$DRIVE_C"
    cp "$SETUP_BIN" "$medium/setup"
    (cd "$WORK" && "$medium/setup" --silent --type=complete '--dir=C:\Planung' 0<&- >"$OUT" 2>"$ERR")
    CODE=$?
    rm -f "$medium/setup"
    expect_code 0 "a complete installation from $medium"
    mv "$DRIVE_C" "$result.c" && mv "$REGISTRY" "$result.reg"
}
cp -r "$ROOT/examples/medium" "$WORK/folder"
install_from "$WORK/folder" "$WORK/from-folder"
chmod -R a-w "$tree"/Dorv "$tree"/*.*
chmod u+w "$tree"
install_from "$tree" "$WORK/from-disc"
diff -r "$WORK/from-folder.c" "$WORK/from-disc.c" >/dev/null || fail "the installed files differ"
cmp -s "$WORK/from-folder.reg" "$WORK/from-disc.reg" || fail "the registry differs"
[ -d "$WORK/from-disc.c/Planung/Dorv/Glasora" ] || fail "nothing was installed"

# The output is refused (exit 1, nothing changed) inside the medium, by any path to it, and
# over an existing file that is no image of this script; an image of its own is replaced.
cp -r "$ROOT/examples/medium" "$WORK/guarded"
ln -s "$WORK/guarded" "$WORK/guarded-link"
printf 'nur ein Text\n' >"$WORK/notes.iso"
xorriso -report_about SORRY -outdev "$WORK/foreign.iso" -map "$ROOT/examples/medium/Dorv.txt" /Dorv.txt -commit >/dev/null 2>&1 ||
    fail "cannot make a foreign image"
before=$(cd "$WORK" && find guarded notes.iso foreign.iso -printf '%p %s %T@\n' | sort; md5sum guarded/Setup.ini notes.iso foreign.iso)
for out in "$WORK/guarded/Setup.ini" "$WORK/guarded/Dorv/planung.iso" "$WORK/guarded/planung.iso" \
           "$WORK/guarded-link/Dorv/Glasora/planung.iso" "$WORK/notes.iso" "$WORK/foreign.iso" "$WORK/guarded/Dorv"; do
    image "$WORK/guarded" "$out"
    CODE=$?
    expect_code 1 "an image written to $out"
    grep -q '^make-medium-image: refused: ' "$ERR" || fail "the refusal for $out does not say so: $(cat "$ERR")"
done
after=$(cd "$WORK" && find guarded notes.iso foreign.iso -printf '%p %s %T@\n' | sort; md5sum guarded/Setup.ini notes.iso foreign.iso)
[ "$before" = "$after" ] || fail "a refused image changed something: $(diff <(echo "$before") <(echo "$after"))"
image "$WORK/guarded" "$WORK/medium.iso" || fail "an image of this script was not replaced: $(cat "$ERR")"
echo "medium image: ok"
