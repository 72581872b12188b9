#!/bin/bash
# The real program reading its medium through a file system that misbehaves (tests/faultfs):
# a folder whose listing fails part-way, a file whose reads come short, a file that grows
# while it is read. Neither a first installation nor a new edition may report success, and
# a new edition must leave the installed files as they were. FUSE must work here: a mount
# that fails fails the test.
source "$(dirname "$0")/lib.sh" "$@"

FAULTFS=$(dirname "$SETUP_BIN")/faultfs
[ -x "$FAULTFS" ] || fail "$FAULTFS is not built (libfuse3 missing? scripts/install-deps.sh installs it)"
[ -c /dev/fuse ] || fail "no /dev/fuse: FUSE cannot be mounted on this machine"
MOUNT=$WORK/mnt
TARGET=$WORK/Planung/Dorv/Glasora
BIG=Dorv/Glasora/Texturen/weiss.bmp

unmount() {
    if mountpoint -q "$MOUNT" 2>/dev/null; then fusermount3 -u "$MOUNT" || umount -l "$MOUNT"; fi
}
trap 'unmount; cleanup' EXIT

# The medium seen through faultfs with the faults given.
mount_faulty() {
    mkdir -p "$MOUNT"
    "$FAULTFS" "$MEDIUM" "$MOUNT" "$@" 2>"$WORK/faultfs.err" ||
        fail "faultfs could not mount $MEDIUM on $MOUNT: $(cat "$WORK/faultfs.err")"
    mountpoint -q "$MOUNT" || fail "faultfs did not mount $MOUNT"
}

# Runs the program from the mounted medium.
run_faulty() {
    (cd "$WORK" && "$MOUNT/setup" "$@" 0<&- >"$OUT" 2>"$ERR")
    CODE=$?
}

# A wrong outcome is noted and the test goes on, so that one run names every one of them.
PROBLEMS=0
problem() {
    echo "FAIL: $*" >&2
    PROBLEMS=$((PROBLEMS + 1))
}

expect_no_success() {
    [ "$CODE" != 0 ] || problem "$1: exit code 0 although the medium could not be read whole"
    if log_texts "$2" | tail -n 1 | grep -q '^Ende mit Exitcode 0'; then problem "$1: the log reports success"; fi
}

# A fresh sample medium with a larger file in Glasora (several reads through FUSE).
prepare() {
    prepare_medium
    head -c 300000 /dev/urandom >"$MEDIUM/$BIG"
    rm -rf "$WORK/Planung" "$WORK"/*.log
}

# Installs Glasora from the medium itself, then gives the medium a second edition of BIG.
install_first_edition() {
    prepare
    run_setup --silent --dir="$WORK/Planung" --stocks=Glasora --log="$WORK/first.log"
    expect_code 0 "first edition, read directly"
    cp -a "$TARGET" "$WORK/installed-before"
    head -c 200000 /dev/urandom >"$MEDIUM/$BIG"
    touch -d '+1 minute' "$MEDIUM/$BIG"
}

# The installed copy of BIG is no torn file: absent, or equal to one of the given files.
expect_not_torn() {
    local what=$1
    shift
    [ -e "$TARGET/Texturen/weiss.bmp" ] || return 0
    for whole in "$@"; do cmp -s "$whole" "$TARGET/Texturen/weiss.bmp" && return 0; done
    problem "$what: a file not read whole, or changed while read, has the name Texturen/weiss.bmp ($(stat -c %s "$TARGET/Texturen/weiss.bmp") bytes)"
}

# --- A folder whose listing fails part-way --------------------------------------------
for folder in /Dorv/Glasora/Sanitaer /Dorv/Glasora; do
    prepare
    mount_faulty --fail-listing="$folder"
    run_faulty --silent --dir="$WORK/Planung" --stocks=Glasora --log="$WORK/listing.log"
    unmount
    expect_no_success "first installation, listing of $folder fails" "$WORK/listing.log"

    install_first_edition
    mount_faulty --fail-listing="$folder"
    run_faulty --silent --dir="$WORK/Planung" --stocks=Glasora --log="$WORK/listing2.log"
    unmount
    expect_no_success "new edition, listing of $folder fails" "$WORK/listing2.log"
    # Nothing may be deleted: every file installed before is there (BIG perhaps newer).
    for file in $(cd "$WORK/installed-before" && find . -type f ! -path ./Texturen/weiss.bmp); do
        cmp -s "$WORK/installed-before/$file" "$TARGET/$file" ||
            problem "new edition, listing of $folder fails: $file was deleted or changed"
    done
    rm -rf "$WORK/installed-before"

    # Read whole again, the same installation ends well.
    run_setup --silent --dir="$WORK/Planung" --stocks=Glasora --log="$WORK/listing3.log"
    [ "$CODE" = 0 ] || problem "the new edition again, read directly: exit code $CODE"
    diff -r "$MEDIUM/Dorv/Glasora" "$TARGET" >/dev/null || problem "after the listing of $folder failed, a rerun does not make the installation equal to the medium"
done

# --- A file whose reads come short, a file that grows while it is read ----------------
for fault in --short-read --grow-during-read; do
    prepare
    cp "$MEDIUM/$BIG" "$WORK/medium-big"
    mount_faulty "$fault=/$BIG"
    run_faulty --silent --dir="$WORK/Planung" --stocks=Glasora --log="$WORK/read.log"
    unmount
    expect_no_success "first installation, $fault" "$WORK/read.log"
    expect_not_torn "first installation, $fault" "$MEDIUM/$BIG"
    rm -f "$WORK/medium-big"

    install_first_edition
    cp "$MEDIUM/$BIG" "$WORK/medium-big"
    mount_faulty "$fault=/$BIG"
    run_faulty --silent --dir="$WORK/Planung" --stocks=Glasora --log="$WORK/read2.log"
    unmount
    expect_no_success "new edition, $fault" "$WORK/read2.log"
    expect_not_torn "new edition, $fault" "$WORK/installed-before/Texturen/weiss.bmp" "$MEDIUM/$BIG"
    for file in $(cd "$WORK/installed-before" && find . -type f ! -path ./Texturen/weiss.bmp); do
        [ -e "$TARGET/$file" ] || problem "new edition, $fault: $file was deleted"
    done
    rm -rf "$WORK/installed-before" "$WORK/medium-big"
done
[ "$PROBLEMS" = 0 ] || { echo "read-faults: $PROBLEMS wrong outcomes (each above)" >&2; exit 1; }
exit 0
