#!/usr/bin/env bash
# Times the Windows program's installation under Wine against what an administrator would use
# instead, each installing the same tree from the medium on D: to C:\<letter>\Dorv and writing
# the same registry values for the stocks (HKLM\SOFTWARE\Kelvaro\Version 2.0\<stock>: Pfad,
# Herstellername, Bestandsnummer, in the 32-bit view):
#
#   scripts/bench-windows-copy.sh [WORK_DIR] [ROUNDS]
#
#   setup        SETUP.EXE /VERYSILENT /TYPE=complete
#   nsis_packed  an NSIS installer with the files packed in (File /r, default compressor)
#   nsis_copy    an NSIS installer that copies the medium's files (CopyFiles)
#   msi          an MSI built with wixl, its cabinet embedded, run by msiexec /i /qn
#   xcopy        xcopy /E /I (no registry values)
#   setup_scan   SETUP.EXE /VERYSILENT /PLAN /LOG /TYPE=complete: the size scan alone, which every
#                installation makes before it copies (checked: exit 0, nothing installed)
#
# Run as root: it installs makensis (nsis) and wixl (wixl, msitools) with apt where they are
# missing, mounts FUSE file systems and drops the page cache before each run. The medium (in
# WORK_DIR, default a new directory in $TMPDIR or /tmp) holds 5,000 files (SETUP_BENCH_FILES)
# of 1 to 16 KB in 4 stocks and the installers; it is drive D:, once as a folder on the local
# disk and once through benchmarks/latencyfs, which answers every metadata request after
# SETUP_BENCH_DELAY_MS (2) ms as a share does, freshly mounted for each run so that its
# request counts (status / open / folder open / folder read) are the run's own.
# SETUP_BENCH_PLACES ("disk share") and SETUP_BENCH_ONLY (the names above) choose a part.
# With SETUP_BENCH_SERVER_COUNT=1, after the timed rounds each installer runs once more on the
# local disk, untimed, under a Wine server that traces its requests, and the requests of the
# whole run are printed (all, and those to the mount manager), with the run checked as before.
#
# The Windows build is the one the Wine tests drive (tests/e2e/wine-env.sh: 32-bit where the
# machine runs 32-bit programs, otherwise the 64-bit build under wine64), or the one in
# SETUP_BENCH_BUILD_DIR. Each run starts cold (targets and registry values removed, page
# cache dropped, one Wine server kept running for all) and is checked before it gets a time:
# its exit code, its tree against the medium (diff -rq) and its registry values. ROUNDS
# rounds (default 3), each running all in turns, the order reversed every other round; a
# time is the median of the rounds (the whole process), a ratio the median of the rounds'
# ratios of two runs side by side. The table at the end is Markdown, for docs/benchmarks.md.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

[ "$(id -u)" = 0 ] || { echo "bench-windows-copy: run as root (apt, FUSE mounts, dropping the page cache)" >&2; exit 1; }
work_arg=${1:-}
rounds=${2:-3}
files=${SETUP_BENCH_FILES:-5000}
delay_ms=${SETUP_BENCH_DELAY_MS:-2}
places=${SETUP_BENCH_PLACES:-disk share}
only=${SETUP_BENCH_ONLY:-setup nsis_packed nsis_copy msi xcopy setup_scan}

say() { echo "bench-windows-copy: $*" >&2; }
fail() { say "$*"; exit 1; }

# Wine, Xvfb, libfuse3 through the project's list; the peers' builders here.
bash scripts/install-deps.sh >/dev/null
peer_packages=()
command -v makensis >/dev/null || peer_packages+=(nsis)
command -v wixl >/dev/null && command -v wixl-heat >/dev/null || peer_packages+=(wixl)
command -v msiinfo >/dev/null || peer_packages+=(msitools)
if [ ${#peer_packages[@]} -gt 0 ]; then
  say "installing ${peer_packages[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${peer_packages[@]}" >/dev/null
fi

cmake --preset native-release -G Ninja >/dev/null
cmake --build build/native-release --target latencyfs -j2 >/dev/null
latencyfs=$root/build/native-release/latencyfs
read -r arch _ < <(bash tests/e2e/wine-env.sh --arch)
if [ -n "${SETUP_BENCH_BUILD_DIR:-}" ]; then
  build=$(cd "$SETUP_BENCH_BUILD_DIR" && pwd)
else
  build=$root/build/win$arch
  cmake --preset "win$arch" -G Ninja >/dev/null
  cmake --build "$build" --target SETUP Setup32 -j2 >/dev/null
fi
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
git -C "$root" diff --quiet HEAD 2>/dev/null || commit="$commit (with changes)"

if [ -n "$work_arg" ]; then
  mkdir -p "$work_arg"
  work=$(mktemp -d "$(cd "$work_arg" && pwd)/bench-windows-copy.XXXXXX")
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/bench-windows-copy.XXXXXX")
fi
medium=$work/medium
share=$work/share
mounted=
unmount_share() {
  [ -n "$mounted" ] || return 0
  fusermount3 -u "$mounted" 2>/dev/null || umount "$mounted" 2>/dev/null || umount -l "$mounted" 2>/dev/null || true
  mounted=
}
cleanup() {
  unmount_share
  [ -n "${WINE_ENV_DIR:-}" ] && wine_env_cleanup
  rm -rf "$work"
}
trap cleanup EXIT

# section|Kurzform|Bestandsnummer
stocks=("Norholz|Norholz Moebel|1017" "Glasora|Glasora Glas|2031" "Tonhagen|Tonhagen Fliesen|4711"
  "Brausfeld|Brausfeld Bad|3005")

# The medium: Setup.ini, the readme, the database file, the stocks, the program.
python3 - "$medium" "$files" "${stocks[@]}" <<'PY'
import os, random, sys
medium, total, stocks = sys.argv[1], int(sys.argv[2]), [s.split("|") for s in sys.argv[3:]]
rng = random.Random(4711)
def write(path, size):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(rng.randbytes(size))
os.makedirs(os.path.join(medium, "Dorv"))
with open(os.path.join(medium, "Setup.ini"), "w", encoding="cp1252", newline="\r\n") as f:
    for section, name, number in stocks:
        f.write("[%s]\nKurzform=%s\nBestandsnummer=%s\n" % (section, name, number))
with open(os.path.join(medium, "Dorv.txt"), "w", encoding="cp1252", newline="\r\n") as f:
    f.write("Planungsdaten\n")
write(os.path.join(medium, "Dorv", "Dorv_cbp.mdw"), 65536)
for section, _, _ in stocks:
    for i in range(total // len(stocks)):
        folder = os.path.join(medium, "Dorv", section, "Gruppe%02d" % (i % 10), "Teil%02d" % (i % 7))
        write(os.path.join(folder, "datei%05d.dat" % i), rng.randint(1024, 16384))
PY
cp "$build/SETUP.EXE" "$build/Setup32.dll" "$medium/"
mkdir -p "$work/peers"

# Windows paths in the NSIS scripts are written with backslashes; the medium's own with slashes.
nsis_registry() { # INSTDIR-relative values of every stock
  local stock section name number
  echo '  SetRegView 32'
  for stock in "${stocks[@]}"; do
    IFS='|' read -r section name number <<<"$stock"
    echo "  WriteRegStr HKLM \"SOFTWARE\\Kelvaro\\Version 2.0\\$section\" \"Pfad\" \"\$INSTDIR\\Dorv\\$section\""
    echo "  WriteRegStr HKLM \"SOFTWARE\\Kelvaro\\Version 2.0\\$section\" \"Herstellername\" \"$name\""
    echo "  WriteRegDWORD HKLM \"SOFTWARE\\Kelvaro\\Version 2.0\\$section\" \"Bestandsnummer\" $number"
  done
}
nsis_head() {
  printf 'Unicode true\nName "Planungsdaten"\nOutFile "%s"\nRequestExecutionLevel admin\n' "$1"
  printf 'SilentInstall silent\nInstallDir "C:\\Planung"\nSection\n'
}
{
  nsis_head "$medium/nsis_packed.exe"
  echo '  SetOutPath "$INSTDIR\Dorv"'
  echo "  File /r \"$medium/Dorv/*\""
  nsis_registry
  echo 'SectionEnd'
} >"$work/peers/packed.nsi"
{
  nsis_head "$medium/nsis_copy.exe"
  echo '  CreateDirectory "$INSTDIR\Dorv"'
  echo '  ClearErrors'
  echo '  CopyFiles /SILENT "$EXEDIR\Dorv\*.*" "$INSTDIR\Dorv"'
  echo '  IfErrors 0 copied'
  echo '  SetErrorLevel 2'
  echo '  Quit'
  echo '  copied:'
  nsis_registry
  echo 'SectionEnd'
} >"$work/peers/copy.nsi"
makensis -V1 "$work/peers/packed.nsi" >/dev/null
makensis -V1 "$work/peers/copy.nsi" >/dev/null

# The MSI: every file one component (wixl-heat), the registry values in one more.
(
  cd "$medium"
  find ./Dorv -type f | sort | wixl-heat --var var.SourceDir -p ./ --component-group Medium \
    --directory-ref INSTALLDIR >"$work/peers/files.wxs"
  {
    cat <<'WXS'
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="Planungsdaten" Language="1033" Version="1.0.0" Manufacturer="Kelvaro"
           UpgradeCode="5a1f0c7e-3b2d-4e6a-9c81-2f4d7b9e0a13">
    <Package InstallerVersion="200" Compressed="yes" InstallScope="perMachine"/>
    <Media Id="1" Cabinet="medium.cab" EmbedCab="yes"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="INSTALLDIR" Name="Planung">
        <Component Id="StockValues" Guid="7c3e9a41-0d5b-4f28-b6e2-91a4c8d0f357">
WXS
    for stock in "${stocks[@]}"; do
      IFS='|' read -r section name number <<<"$stock"
      key="SOFTWARE\\Kelvaro\\Version 2.0\\$section"
      keypath=no
      [ "$section" = "${stocks[0]%%|*}" ] && keypath=yes
      echo "          <RegistryValue Root=\"HKLM\" Key=\"$key\" Name=\"Pfad\" Type=\"string\" Value=\"[INSTALLDIR]Dorv\\$section\" KeyPath=\"$keypath\"/>"
      echo "          <RegistryValue Root=\"HKLM\" Key=\"$key\" Name=\"Herstellername\" Type=\"string\" Value=\"$name\"/>"
      echo "          <RegistryValue Root=\"HKLM\" Key=\"$key\" Name=\"Bestandsnummer\" Type=\"integer\" Value=\"$number\"/>"
    done
    cat <<'WXS'
        </Component>
      </Directory>
    </Directory>
    <Feature Id="Complete" Level="1">
      <ComponentGroupRef Id="Medium"/>
      <ComponentRef Id="StockValues"/>
    </Feature>
  </Product>
</Wix>
WXS
  } >"$work/peers/product.wxs"
  wixl -D SourceDir=. -o "$work/peers/msi.msi" "$work/peers/product.wxs" "$work/peers/files.wxs" >/dev/null
)
mv "$work/peers/msi.msi" "$medium/msi.msi"
say "$files files in 4 stocks, the $arch-bit build ($build), commit $commit, $rounds rounds"

# shellcheck source=../tests/e2e/wine-env.sh
source tests/e2e/wine-env.sh
wine_env_check_program "$build/SETUP.EXE"
wine_env_start
"$WINESERVER" -p
trap cleanup EXIT
drive_c=$WINEPREFIX/drive_c
wine_env_map_drive d "$medium"

# Each installer's own target letter: C:\<letter>\Dorv.
declare -A letter=([setup]=W [nsis_packed]=N [nsis_copy]=K [msi]=M [xcopy]=X [setup_scan]=P)
run_setup() { "$WINE" 'D:\SETUP.EXE' /VERYSILENT '/DIR=C:\W' /TYPE=complete; }
run_nsis_packed() { "$WINE" 'D:\nsis_packed.exe' /S '/D=C:\N'; }
run_nsis_copy() { "$WINE" 'D:\nsis_copy.exe' /S '/D=C:\K'; }
run_msi() { "$WINE" msiexec /i 'D:\msi.msi' /qn 'INSTALLDIR=C:\M'; }
run_xcopy() { "$WINE" xcopy 'D:\Dorv' 'C:\X\Dorv' /E /I /Q /Y; }
# The plan goes into the log (without one, a message box shows it).
run_setup_scan() { "$WINE" 'D:\SETUP.EXE' /VERYSILENT /PLAN '/LOG=C:\plan.log' '/DIR=C:\P' /TYPE=complete; }

quiet_wine() { timeout 300 "$WINE" "$@" >/dev/null 2>&1; }

# Everything a run leaves goes before the next: files, registry values, the program's records
# and Windows' list of installed programs, the MSI's registration.
clear_state() {
  if [ -e "$drive_c/M" ]; then quiet_wine msiexec /x "$work/peers/installed.msi" /qn || true; fi
  rm -rf "$drive_c/W" "$drive_c/N" "$drive_c/K" "$drive_c/M" "$drive_c/X" "$drive_c/P" "$drive_c/plan.log" "$drive_c/ProgramData/Kelvaro"
  quiet_wine reg delete 'HKLM\SOFTWARE\Kelvaro' /f /reg:32 || true
}

# check NAME: the run's tree equals the medium's and, for the installers, its registry values are
# those of every stock. Prints what differs; fails then.
check() {
  local name=$1 dir=$drive_c/${letter[$1]}/Dorv
  if [ "$name" = setup_scan ]; then
    [ ! -e "$drive_c/P" ] || { say "$name: the dry run made $drive_c/P"; return 1; }
    return 0
  fi
  diff -rq "$medium/Dorv" "$dir" >"$work/diff.out" 2>&1 || { say "$name: the tree differs from the medium:"; head -5 "$work/diff.out" >&2; return 1; }
  [ "$name" = xcopy ] && return 0
  timeout 120 "$WINE" reg query 'HKLM\SOFTWARE\Kelvaro\Version 2.0' /s /reg:32 2>/dev/null | tr -d '\r' >"$work/reg.out" || true
  local stock section number expected
  for stock in "${stocks[@]}"; do
    IFS='|' read -r section name number <<<"$stock"
    expected=$(printf 'HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\%s|Pfad|REG_SZ|C:\\%s\\Dorv\\%s\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\%s|Herstellername|REG_SZ|%s\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\%s|Bestandsnummer|REG_DWORD|0x%x' \
      "$section" "${letter[$1]}" "$section" "$section" "$name" "$section" "$number")
    while IFS= read -r line; do
      grep -qixF "$line" <(awk '/^HKEY_/ { key = $0; next } NF >= 3 { v = $1; t = $2; $1 = ""; $2 = ""; sub(/^ +/, ""); print key "|" v "|" t "|" $0 }' "$work/reg.out") ||
        { say "$1: registry value missing or wrong: $line"; cat "$work/reg.out" >&2; return 1; }
    done <<<"$expected"
  done
}

# run NAME PLACE: one cold run, checked; prints "seconds status open folder-open folder-read".
run() {
  local name=$1 place=$2 start end rc=0 counts="- - - -"
  clear_state
  if [ "$place" = share ]; then
    mkdir -p "$share"
    rm -f "$work/share.count"
    "$latencyfs" "$medium" "$share" --delay-us=$((delay_ms * 1000)) --count-file="$work/share.count" -o ro
    mounted=$share
    wine_env_map_drive d "$share"
  else
    wine_env_map_drive d "$medium"
  fi
  sync
  echo 3 >/proc/sys/vm/drop_caches
  start=$(date +%s.%N)
  "run_$name" >"$work/run.out" 2>&1 || rc=$?
  end=$(date +%s.%N)
  if [ "$place" = share ]; then
    unmount_share
    for _ in $(seq 50); do [ -s "$work/share.count" ] && break; sleep 0.1; done
    counts=$(awk '{ n[$1] = $2 } END { print n["status"], n["open"], n["folder-open"], n["folder-read"] }' "$work/share.count")
  fi
  [ "$name" = msi ] && cp "$medium/msi.msi" "$work/peers/installed.msi"
  [ "$rc" = 0 ] || { say "$name on the $place: exit code $rc"; tail -5 "$work/run.out" >&2; return 1; }
  check "$name" || return 1
  awk -v s="$start" -v e="$end" -v c="$counts" 'BEGIN { printf "%.2f %s\n", e - s, c }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A times=() results=()
table=()
for place in $places; do
  names=($only)
  for ((round = 1; round <= rounds; round++)); do
    order=("${names[@]}")
    if ((round % 2 == 0)); then
      order=()
      for ((i = ${#names[@]} - 1; i >= 0; i--)); do order+=("${names[i]}"); done
    fi
    for name in "${order[@]}"; do
      result=$(run "$name" "$place") || fail "$name on the $place failed its check: no time"
      read -r t s o fo fr <<<"$result"
      times[$place.$name]+="$t "
      results[$place.$name]+="$result;"
      say "$place round $round: $name $t s; share requests status $s, open $o, folder open $fo, folder read $fr"
    done
  done
done

# The Wine server's requests of one run of each installer on the local disk: the server is
# restarted with its trace for the run and again without it afterwards.
if [ "${SETUP_BENCH_SERVER_COUNT:-}" = 1 ]; then
  for name in $only; do
    clear_state
    wine_env_map_drive d "$medium"
    timeout 20 "$WINESERVER" -k >/dev/null 2>&1 || true
    timeout 20 "$WINESERVER" -w >/dev/null 2>&1 || true
    "$WINESERVER" -f -d1 2>"$work/server.trace" &
    server_pid=$!
    sleep 1  # its socket is there before the run's first request
    rc=0
    "run_$name" >"$work/run.out" 2>&1 || rc=$?
    timeout 20 "$WINESERVER" -k >/dev/null 2>&1 || true
    wait "$server_pid" 2>/dev/null || true
    "$WINESERVER" -p
    [ "$rc" = 0 ] || fail "$name on the disk, traced: exit code $rc"
    check "$name" || fail "$name on the disk, traced, failed its check"
    # A request's line names it with its arguments; its reply's line repeats the name with "() = ".
    requests=$(grep '^[0-9a-f]*: [a-z_]*(' "$work/server.trace" | grep -vc ') = ' || true)
    mount_manager=$(grep -c 'open_file_object( .*MountPointManager' "$work/server.trace" || true)
    say "disk, traced: $name $requests Wine server requests ($(awk -v r="$requests" -v n="$files" 'BEGIN { printf "%.1f", r / n }') a file), $mount_manager opens of the mount manager"
    rm -f "$work/server.trace"
  done
fi

# The table: median time, SETUP.EXE's ratio to the peer (median of the rounds' ratios), median
# request counts.
ratio() { # PLACE PEER: median of setup/peer over the rounds
  local a=(${times[$1.setup]}) b=(${times[$1.$2]}) i
  for ((i = 0; i < ${#a[@]}; i++)); do awk -v x="${a[i]}" -v y="${b[i]}" 'BEGIN { print x / y }'; done | median
}
count_median() { # PLACE NAME FIELD(2..5)
  echo "${results[$1.$2]}" | tr ';' '\n' | awk -v f="$3" 'NF { print $f }' | median
}
echo
echo "Measured $(date -u +%Y-%m-%d), commit $commit, $arch-bit build under $("$WINE" --version), $files files of 1 to 16 KB in 4 stocks, $rounds rounds, medians, each run cold:"
echo
echo "| installer | local disk | SETUP.EXE ÷ it | share, $delay_ms ms a request | SETUP.EXE ÷ it | share requests: status / open / folder open / folder read |"
echo "|---|---|---|---|---|---|"
declare -A label=([setup]='`SETUP.EXE /VERYSILENT`' [nsis_packed]='NSIS, the files packed in (`File /r`)'
  [nsis_copy]='NSIS copying the medium'"'"'s files (`CopyFiles`)' [msi]='MSI (wixl, embedded cabinet, `msiexec /qn`)'
  [xcopy]='`xcopy /E /I`' [setup_scan]='`SETUP.EXE /VERYSILENT /PLAN` (the size scan alone)')
for name in $only; do
  row="| ${label[$name]} |"
  for place in disk share; do
    if [[ " $places " != *" $place "* ]]; then row+=" | |"; continue; fi
    m=$(echo "${times[$place.$name]}" | tr ' ' '\n' | awk 'NF' | median)
    r=""
    [ "$name" != setup ] && [[ " $only " == *" setup "* ]] && r=$(printf '%.2f' "$(ratio "$place" "$name")")
    row+=" $(printf '%.2f' "$m") s | $r |"
  done
  if [[ " $places " == *" share "* ]]; then
    row+=" $(for f in 2 3 4 5; do count_median share "$name" $f; done | awk '{ printf "%s%s", (NR > 1 ? " / " : ""), $1 }') |"
  else
    row+=" |"
  fi
  echo "$row"
done
echo

# The goals.
goal() { # TEXT VALUE LIMIT
  awk -v t="$1" -v v="$2" -v l="$3" 'BEGIN { printf "bench-windows-copy: %s %.2f (goal <= %.2f): %s\n", t, v, l, (v <= l ? "met" : "NOT met") }'
}
if [[ " $only " == *" setup "* ]]; then
  if [[ " $places " == *" share "* ]]; then
    [[ " $only " == *" xcopy "* ]] && goal "share: SETUP.EXE / xcopy" "$(ratio share xcopy)" 0.40
    # No goal of its own: how much of the goal above the scan before the copy takes alone.
    [[ " $only " == *" xcopy "* && " $only " == *" setup_scan "* ]] &&
      say "share: the size scan alone / xcopy $(awk -v s="$(echo "${times[share.setup_scan]}" | tr ' ' '\n' | awk 'NF' | median)" -v x="$(echo "${times[share.xcopy]}" | tr ' ' '\n' | awk 'NF' | median)" 'BEGIN { printf "%.2f", s / x }')"
    goal "share: SETUP.EXE's status requests per file" "$(awk -v s="$(count_median share setup 2)" -v n="$files" 'BEGIN { print s / n }')" 2.0
    [[ " $only " == *" nsis_copy "* ]] && goal "share: SETUP.EXE / NSIS CopyFiles" "$(ratio share nsis_copy)" 1.0
  fi
  if [[ " $places " == *" disk "* ]]; then
    [[ " $only " == *" nsis_packed "* ]] && goal "disk: SETUP.EXE / NSIS File /r" "$(ratio disk nsis_packed)" 1.20
    [[ " $only " == *" nsis_copy "* ]] && goal "disk: SETUP.EXE / NSIS CopyFiles" "$(ratio disk nsis_copy)" 1.0
  fi
fi
