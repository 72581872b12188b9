#!/usr/bin/env bash
# Runs the setup wizard in this terminal on a fresh copy of the sample medium.
#
#   bash scripts/run-sample.sh
#
# It installs the Debian packages it needs where they are missing (scripts/install-deps.sh
# --linux), builds the Linux program (preset native-release, target setup), copies
# examples/medium to a work directory, puts the program beside the copy's Setup.ini, maps
# drive C: to a target directory and the registry to a file, and starts the wizard. When
# the wizard has ended it tells where the installed files and the registry file are. It
# can be run again: the medium is copied afresh, the target and the registry file stay
# (a second installation replaces the files and values of the first).
#
# Where things go (defaults below the repository's out/ directory):
#   SETUP_MEDIUM_DIR     the copy of the medium       (out/medium, replaced on every run)
#   SETUP_DRIVE_C        the directory that is C:      (out/drive_c)
#   SETUP_REGISTRY_FILE  the registry file (REGEDIT4)  (out/registry.reg)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
MEDIUM=$(realpath -m "${SETUP_MEDIUM_DIR:-$ROOT/out/medium}")
DRIVE_C=$(realpath -m "${SETUP_DRIVE_C:-$ROOT/out/drive_c}")
REGISTRY=$(realpath -m "${SETUP_REGISTRY_FILE:-$ROOT/out/registry.reg}")
BUILD=$ROOT/build/native-release
MARK=.sample-medium  # marks a directory this script made, which it may replace

# What building needs, installed where it is missing (as the test command does).
echo "run-sample: prüfe die benötigten Pakete ..."
bash "$ROOT/scripts/install-deps.sh" --linux

# The program, with the build's own progress on the screen.
echo "run-sample: baue das Linux-Programm in $BUILD ..."
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    (cd "$ROOT" && cmake --preset native-release -G Ninja >/dev/null)
fi
cmake --build "$BUILD" --target setup -j2
echo "run-sample: starte den Assistenten ..."

# A fresh copy of the medium, the program beside its Setup.ini.
if [ -e "$MEDIUM" ] && [ ! -e "$MEDIUM/$MARK" ] && [ -n "$(ls -A "$MEDIUM")" ]; then
    echo "$MEDIUM ist nicht leer und keine Kopie des Beispielmediums; bitte SETUP_MEDIUM_DIR anders setzen." >&2
    exit 1
fi
rm -rf "$MEDIUM"
mkdir -p "$(dirname "$MEDIUM")" "$DRIVE_C" "$(dirname "$REGISTRY")"
cp -r "$ROOT/examples/medium" "$MEDIUM"
touch "$MEDIUM/$MARK"
cp "$BUILD/setup" "$MEDIUM/setup"

status=0
SETUP_DRIVE_C="$DRIVE_C" SETUP_REGISTRY_FILE="$REGISTRY" "$MEDIUM/setup" || status=$?

echo
echo "Laufwerk C: ist          $DRIVE_C"
if [ -d "$DRIVE_C/Dorv" ]; then
    echo "Installierte Dateien:    $DRIVE_C/Dorv"
else
    echo "Installierte Dateien:    keine (in $DRIVE_C/Dorv wurde nichts installiert)"
fi
if [ -f "$REGISTRY" ]; then
    echo "Registrierung (REGEDIT4): $REGISTRY"
else
    echo "Registrierung (REGEDIT4): noch keine ($REGISTRY)"
fi
echo "Medium (Kopie):          $MEDIUM"
exit $status
