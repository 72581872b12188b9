#!/usr/bin/env bash
# Makes the disc image of an installation medium, ready to burn or to hand out:
#
#   scripts/make-medium-image.sh [options] MEDIUM OUT.iso
#
#   --label NAME         volume label, 1 to 16 letters, digits or _ (default DORV)
#   --windows-build DIR  where SETUP.EXE and Setup32.dll come from (default build/win32,
#                        built with the win32 preset when missing)
#   --setup PROGRAM      the Linux program that checks the medium (default
#                        build/native-release/setup, built when missing)
#   --ignore-errors      make the image even when the check finds errors
#
# MEDIUM is the folder with Setup.ini, Dorv.txt and Dorv\ (the database file and one folder
# per stock). The check of the medium (setup --check-medium) runs first; its findings are
# printed, and an error stops the script unless --ignore-errors is given. The image holds
# the medium, SETUP.EXE and Setup32.dll of the 32-bit build and an autorun.inf that starts
# SETUP.EXE with its icon. It is ISO 9660 with Joliet (the names Windows shows) and Rock
# Ridge; a medium with a file of 4 GiB or more or a name longer than Joliet takes gets a
# UDF file system beside them (genisoimage), which Windows then reads instead.
#
# OUT.iso may not lie inside MEDIUM, and an existing OUT.iso is replaced only when this
# script made it; either refusal ends with 1 and changes nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The application id of every image made here: an existing output file is replaced only
# when it carries it.
image_mark="DORV SETUP MEDIUM IMAGE"

label=DORV
windows_build=$root/build/win32
setup_program=
ignore_errors=false
while [ $# -gt 0 ]; do
  case $1 in
    --label) label=${2:?--label needs a name}; shift 2 ;;
    --label=*) label=${1#*=}; shift ;;
    --windows-build) windows_build=${2:?--windows-build needs a folder}; shift 2 ;;
    --windows-build=*) windows_build=${1#*=}; shift ;;
    --setup) setup_program=${2:?--setup needs a program}; shift 2 ;;
    --setup=*) setup_program=${1#*=}; shift ;;
    --ignore-errors) ignore_errors=true; shift ;;
    -h|--help) sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    --) shift; break ;;
    -*) echo "make-medium-image: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
if [ $# -ne 2 ]; then
  echo "usage: $0 [--label NAME] [--windows-build DIR] [--setup PROGRAM] [--ignore-errors] MEDIUM OUT.iso" >&2
  exit 2
fi
medium=$(cd "$1" && pwd) || { echo "make-medium-image: no folder $1" >&2; exit 2; }
out=$2
label=${label^^}
if ! [[ $label =~ ^[A-Z0-9_]{1,16}$ ]]; then
  echo "make-medium-image: the label must be 1 to 16 letters, digits or _, not \"$label\"" >&2
  exit 2
fi
[ -f "$medium/Setup.ini" ] || { echo "make-medium-image: $medium has no Setup.ini" >&2; exit 2; }

# The output never lands in the medium (it would become part of the next image, or replace
# one of the medium's files), and only an image this script wrote is ever replaced. Folders
# are compared as folders (device and inode), so a second path to the medium is caught too.
out_dir=$(cd "$(dirname -- "$out")" 2>/dev/null && pwd -P) ||
  { echo "make-medium-image: the folder of $out does not exist" >&2; exit 1; }
medium_id=$(stat -L -c %d:%i "$medium")
dir=$out_dir
while :; do
  if [ "$(stat -L -c %d:%i "$dir")" = "$medium_id" ]; then
    echo "make-medium-image: refused: the image $out would lie inside the medium folder $medium; nothing was changed" >&2
    exit 1
  fi
  [ "$dir" = / ] && break
  dir=$(dirname -- "$dir")
done
if [ -e "$out" ] || [ -L "$out" ]; then
  if [ -L "$out" ] || [ ! -f "$out" ] ||
     [ "$(dd if="$out" bs=1 skip=32769 count=5 2>/dev/null)" != CD001 ] ||
     [ "$(dd if="$out" bs=1 skip=$((32768 + 574)) count=${#image_mark} 2>/dev/null)" != "$image_mark" ]; then
    echo "make-medium-image: refused: $out exists and is no image this script made; nothing was changed" >&2
    exit 1
  fi
fi

# The Windows program of the 32-bit build.
if [ ! -f "$windows_build/SETUP.EXE" ] || [ ! -f "$windows_build/Setup32.dll" ]; then
  [ "$windows_build" = "$root/build/win32" ] || { echo "make-medium-image: $windows_build lacks SETUP.EXE or Setup32.dll" >&2; exit 2; }
  (cd "$root" && cmake --preset win32 -G Ninja >/dev/null && cmake --build build/win32 --target SETUP Setup32 >/dev/null)
fi

# The check, with the Linux program.
if [ -z "$setup_program" ]; then
  setup_program=$root/build/native-release/setup
  if [ ! -x "$setup_program" ]; then
    (cd "$root" && cmake --preset native-release -G Ninja >/dev/null && cmake --build build/native-release --target setup >/dev/null)
  fi
fi
set +e
findings=$("$setup_program" --check-medium="$medium" </dev/null)
code=$?
set -e
printf '%s\n' "$findings"
case $code in
  0) ;;
  7)
    if grep -q '^Fehler: ' <<<"$findings"; then
      if $ignore_errors; then
        echo "make-medium-image: the check found errors; the image is made all the same (--ignore-errors)" >&2
      else
        echo "make-medium-image: the check found errors; mend them, or give --ignore-errors" >&2
        exit 1
      fi
    fi ;;
  *) echo "make-medium-image: the medium cannot be checked (exit code $code)" >&2; exit 1 ;;
esac

stage=$(mktemp -d "${TMPDIR:-/tmp}/medium-image.XXXXXX")
trap 'rm -rf "$stage"' EXIT
cp "$windows_build/SETUP.EXE" "$windows_build/Setup32.dll" "$stage/"
printf '[autorun]\r\nopen=SETUP.EXE\r\nicon=SETUP.EXE,0\r\nlabel=%s\r\n' "$label" >"$stage/autorun.inf"

# Names of more than 64 characters (Joliet) or files of 4 GiB and more need UDF.
needs_udf=false
if find "$medium" -regextype posix-extended -regex '.*/[^/]{65,}' -print -quit | grep -q . ||
   find "$medium" -type f -size +4194303k -print -quit | grep -q .; then
  needs_udf=true
fi

rm -f "$out"
if $needs_udf; then
  echo "make-medium-image: long names or files of 4 GiB or more: ISO 9660, Joliet and UDF"
  command -v genisoimage >/dev/null || { echo "make-medium-image: genisoimage is missing (scripts/install-deps.sh)" >&2; exit 1; }
  # The program files from the stage win over files of the same name in the medium.
  genisoimage -quiet -V "$label" -A "$image_mark" -J -joliet-long -r -udf -allow-limited-size -iso-level 3 \
    -graft-points -o "$out" -exclude-list <(printf '%s\n' "$medium/SETUP.EXE" "$medium/Setup32.dll" "$medium/autorun.inf") \
    "/=$medium" "/=$stage"
else
  command -v xorriso >/dev/null || { echo "make-medium-image: xorriso is missing (scripts/install-deps.sh)" >&2; exit 1; }
  xorriso -report_about WARNING -outdev "$out" -volid "$label" -application_id "$image_mark" -joliet on -rockridge on -compliance joliet_long_names \
    -map "$medium" / -map "$stage/SETUP.EXE" /SETUP.EXE -map "$stage/Setup32.dll" /Setup32.dll \
    -map "$stage/autorun.inf" /autorun.inf -commit >/dev/null
fi
echo "make-medium-image: $out ($(du -h --apparent-size "$out" | cut -f1), label $label)"
