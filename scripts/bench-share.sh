#!/usr/bin/env bash
# Times installing from a share: the program against the usual copy tools, with the medium
# read through a small FUSE file system of ours (benchmarks/latencyfs) that answers every
# metadata request (look-up, status, folder listing, open) only after a delay, as a file
# server does after a round trip:
#
#   scripts/bench-share.sh [WORK_DIR] [ROUNDS]
#
# Run as root (it mounts FUSE file systems and drops the page cache between runs). It builds
# the Linux program and latencyfs (build/native-release) and, unless SETUP_BENCH_WINE=0, the
# Windows program of the bitness the Wine tests drive; makes two editions of a medium in
# WORK_DIR (default: a new directory in $TMPDIR or /tmp), 5,000 files of 1 to 16 KB in 4
# stocks (SETUP_BENCH_FILES changes the number), the second with 5 % of the files changed,
# 1 % new and 1 % gone; and, at 0 and at 2 ms a request (SETUP_BENCH_DELAYS_MS), times in
# turns, ROUNDS rounds (default 3) after one untimed run of each:
#
#   fresh installation   setup --silent --type=complete   against  cp -r, 8 copies at once
#                                                                  (xargs -P8 cp), rsync -a
#   new edition          the same over the first edition  against  rsync -a --delete
#   verify               setup --verify                   against  diff -rq
#   Windows              SETUP.EXE /VERYSILENT under Wine, the share as D:, against xcopy /E
#
# Every run starts from the same state (targets made anew, untimed) with the page cache
# dropped. A ratio is the median of the rounds' ratios of two runs side by side; each is
# printed with the medians of the times and with its goal.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

[ "$(id -u)" = 0 ] || { echo "bench-share: run as root (FUSE mounts, dropping the page cache)" >&2; exit 1; }
work_arg=${1:-}
rounds=${2:-3}
files=${SETUP_BENCH_FILES:-5000}
delays=${SETUP_BENCH_DELAYS_MS:-0 2}

# libfuse3 for latencyfs, rsync and Wine for the peers: installed where missing.
bash scripts/install-deps.sh >/dev/null
cmake --preset native-release -G Ninja >/dev/null
cmake --build build/native-release --target setup latencyfs -j2 >/dev/null
setup_bin=$root/build/native-release/setup
latencyfs=$root/build/native-release/latencyfs

if [ -n "$work_arg" ]; then
  mkdir -p "$work_arg"
  work=$(mktemp -d "$(cd "$work_arg" && pwd)/bench-share.XXXXXX")
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/bench-share.XXXXXX")
fi
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do fusermount3 -u "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done
  [ -n "${WINE_ENV_DIR:-}" ] && wine_env_cleanup
  rm -rf "$work"
}
trap cleanup EXIT

# make_editions: $work/ed1 and $work/ed2, each a medium with the program beside Setup.ini.
make_editions() {
  python3 - "$work" "$files" <<'PY'
import os, random, shutil, sys
work, total = sys.argv[1], int(sys.argv[2])
rng = random.Random(4711)
stocks = [("Norholz", "Norholz Küchen", 1017), ("Glasora", "Glasora", 2031),
          ("Tonhagen", "Tonhagen Fliesen", 4711), ("Brausfeld", "Brausfeld Bad", 3005)]
ed1 = os.path.join(work, "ed1")
files = []
for index, (section, _, _) in enumerate(stocks):
    for i in range(total // len(stocks)):
        folder = os.path.join(section, "Gruppe%02d" % (i % 10), "Teil%02d" % (i % 7))
        files.append(os.path.join(folder, "datei%05d.dat" % i))
def write(path, size):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(rng.randbytes(size))
for ed in ("ed1",):
    root = os.path.join(work, ed)
    os.makedirs(os.path.join(root, "Dorv"))
    with open(os.path.join(root, "Setup.ini"), "w", encoding="cp1252", newline="\r\n") as f:
        for section, name, number in stocks:
            f.write("[%s]\nKurzform=%s\nBestandsnummer=%d\n" % (section, name, number))
    with open(os.path.join(root, "Dorv.txt"), "w", encoding="cp1252", newline="\r\n") as f:
        f.write("Planungsdaten\n")
    write(os.path.join(root, "Dorv", "Dorv_cbp.mdw"), 65536)
    for path in files:
        write(os.path.join(root, "Dorv", path), rng.randint(1024, 16384))
# The second edition: 5 % changed (a newer time), 1 % new, 1 % gone.
ed2 = os.path.join(work, "ed2")
shutil.copytree(ed1, ed2, copy_function=shutil.copy2)
picked = rng.sample(files, len(files) * 7 // 100)
changed, gone = picked[: len(files) * 5 // 100], picked[len(files) * 5 // 100:]
for path in changed:
    full = os.path.join(ed2, "Dorv", path)
    write(full, rng.randint(1024, 16384))
    st = os.stat(full)
    os.utime(full, (st.st_atime, st.st_mtime + 3600))
for path in gone:
    os.remove(os.path.join(ed2, "Dorv", path))
for i in range(len(files) // 100):
    write(os.path.join(ed2, "Dorv", files[i * 97 % len(files)].rsplit(os.sep, 1)[0], "neu%04d.dat" % i),
          rng.randint(1024, 16384))
PY
  cp "$setup_bin" "$work/ed1/setup"
  cp "$setup_bin" "$work/ed2/setup"
}

# mount_share EDITION DELAY_MS: the edition seen through latencyfs at $mounted
# ($work/share-EDITION-DELAY); the number of requests it delayed goes to $mounted.count when
# it is unmounted.
mount_share() {
  mounted=$work/share-$1-$2
  mkdir -p "$mounted"
  "$latencyfs" "$work/$1" "$mounted" --delay-us=$(($2 * 1000)) --count-file="$mounted.count" -o ro
  mounts+=("$mounted")
}

drop_caches() { sync; echo 3 >/proc/sys/vm/drop_caches; }

# A fresh target folder and registry file for one run: $work/run (setup: $work/run/Dorv, the
# registry and records below $work/run/reg); with an edition ($1: ed1 or ed2) installed there
# first, untimed, from the local copy of the medium. (A copy of an installation would not do:
# the record knows its folder by identity, and a copied folder is another one.)
reset_run() {
  rm -rf "$work/run"
  mkdir -p "$work/run/reg"
  if [ -n "${1:-}" ]; then
    "$work/$1/setup" --silent --type=complete --dir="$work/run" >/dev/null 2>&1 ||
      { echo "bench-share: installing $1 as the starting state failed" >&2; exit 1; }
  fi
  drop_caches
}

export SETUP_REGISTRY_FILE=$work/run/reg/registry.reg

seconds() { # the wall time of the command, in seconds
  local start end
  start=$(date +%s.%N)
  "$@" >"$work/last.out" 2>&1 || { echo "bench-share: failed: $*" >&2; tail -5 "$work/last.out" >&2; return 1; }
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The commands timed. $share is the medium seen through the share.
prog_install() { "$share/setup" --silent --type=complete --dir="$work/run"; }
prog_verify() { "$share/setup" --verify; }
cp_r() { mkdir -p "$work/run/Dorv" && cp -r "$share/Dorv/." "$work/run/Dorv/"; }
cp_p8() {
  mkdir -p "$work/run/Dorv" &&
    (cd "$share/Dorv" && find . -type d -print0 | (cd "$work/run/Dorv" && xargs -0 mkdir -p) &&
      find . -type f -print0 | xargs -0 -P8 -n 64 cp --parents -t "$work/run/Dorv")
}
rsync_a() { rsync -a --delete "$share/Dorv/" "$work/run/Dorv/"; }
# diff ends with 1 when it finds a difference: an answer, not a failure.
diff_rq() { diff -rq "$share/Dorv" "$work/run/Dorv" || [ $? = 1 ]; }

# compare NAME STATE GOAL PROGRAM PEER...: ROUNDS rounds of the program and each peer in
# turns, each run from STATE (an edition installed first, or empty: nothing); prints the
# ratios of the program to each peer.
compare() {
  local name=$1 state=$2 goal=$3 program=$4
  shift 4
  local peers=("$@") i p t
  declare -A times=()
  reset_run "$state"; "$program" >/dev/null 2>&1 || true
  for p in "${peers[@]}"; do reset_run "$state"; "$p" >/dev/null 2>&1 || true; done
  for ((i = 1; i <= rounds; i++)); do
    local order=("$program" "${peers[@]}")
    ((i % 2)) || order=("${peers[@]}" "$program")
    for p in "${order[@]}"; do
      reset_run "$state"
      t=$(seconds "$p") || t=nan
      times[$p]+="$t "
    done
  done
  local prog_times=(${times[$program]}) m_prog
  m_prog=$(printf '%s\n' "${prog_times[@]}" | median)
  for p in "${peers[@]}"; do
    local peer_times=(${times[$p]}) ratios=() m_peer ratio g
    for ((i = 0; i < rounds; i++)); do ratios+=("$(awk -v a="${prog_times[i]}" -v b="${peer_times[i]}" 'BEGIN { print a / b }')"); done
    m_peer=$(printf '%s\n' "${peer_times[@]}" | median)
    ratio=$(printf '%s\n' "${ratios[@]}" | median)
    g=$(awk -v goals="$goal" -v p="$p" 'BEGIN { n = split(goals, a, ","); for (i = 1; i <= n; i++) { split(a[i], kv, "="); if (kv[1] == p) print kv[2] } }')
    awk -v n="$name" -v d="$delay" -v p="$p" -v a="$m_prog" -v b="$m_peer" -v r="$ratio" -v g="$g" 'BEGIN {
      printf "bench-share: %s ms, %-18s program %7.2f s, %-8s %7.2f s, ratio %.2f", d, n, a, p, b, r
      if (g ~ /^~/) printf " (today about %.2f: no step back beyond the noise)", substr(g, 2)
      else if (g != "") printf " (goal %.2f: %s)", g, (r <= g ? "met" : "NOT met")
      printf "\n" }'
  done
}

make_editions
echo "bench-share: $files files in 4 stocks in $work; rounds of $rounds"

for delay in $delays; do
  if [ "$delay" = 0 ]; then
    share1=$work/ed1
    share2=$work/ed2
  else
    mount_share ed1 "$delay"
    share1=$mounted
    mount_share ed2 "$delay"
    share2=$mounted
  fi
  # Fresh installation.
  share=$share1
  if [ "$delay" = 0 ]; then
    # No step back on a local disk: about today's 1.1 x cp -r.
    compare "fresh installation" "" "cp_r=~1.1" prog_install cp_r cp_p8 rsync_a
  else
    compare "fresh installation" "" "cp_r=0.5,cp_p8=1.5" prog_install cp_r cp_p8 rsync_a
  fi
  # New edition over the first.
  share=$share2
  goal=""
  [ "$delay" = 0 ] || goal="rsync_a=1.0"
  compare "new edition" ed1 "$goal" prog_install rsync_a
  # Afterwards the installation equals the new edition: nothing it dropped is left.
  reset_run ed1
  prog_install >/dev/null 2>&1
  if differences=$(diff -rq "$work/ed2/Dorv" "$work/run/Dorv" 2>&1); then
    echo "bench-share: $delay ms, new edition: the installation equals the new medium"
  else
    echo "bench-share: $delay ms, new edition: the installation differs from the new medium (NOT met):"
    echo "$differences" | head -5
  fi
  # Verify: an installation of the second edition against the share.
  goal=""
  [ "$delay" = 0 ] || goal="diff_rq=0.6"
  compare "verify" ed2 "$goal" prog_verify diff_rq
done

[ "${SETUP_BENCH_WINE:-1}" = 0 ] && exit 0

# The Windows program under Wine with the share as drive D:, against xcopy of the same tree.
read -r arch _ < <(bash tests/e2e/wine-env.sh --arch)
build=$root/build/win$arch
cmake --preset "win$arch" -G Ninja >/dev/null
cmake --build "$build" --target SETUP Setup32 -j2 >/dev/null
# shellcheck source=../tests/e2e/wine-env.sh
source tests/e2e/wine-env.sh
wine_env_check_program "$build/SETUP.EXE"
cp "$build/SETUP.EXE" "$build/Setup32.dll" "$work/ed1/"
mkdir -p "$work/ed1/Leer"
wine_env_start
"$WINESERVER" -p

clear_wine_targets() {
  rm -rf "$WINEPREFIX/drive_c/W" "$WINEPREFIX/drive_c/X"
  timeout 60 "$WINE" reg delete 'HKLM\SOFTWARE\Kelvaro' /f /reg:32 >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX/drive_c/ProgramData/Kelvaro"
  drop_caches
}
wine_setup() { "$WINE" 'D:\SETUP.EXE' /VERYSILENT '/DIR=C:\W' /TYPE=complete; }
wine_xcopy() { "$WINE" xcopy 'D:\Dorv' 'C:\X' /E /I /Q /Y; }
wine_empty() { "$WINE" xcopy 'D:\Leer' 'C:\X' /E /I /Q /Y; }

for delay in $delays; do
  if [ "$delay" = 0 ]; then
    wine_share=$work/ed1
  else
    mount_share ed1 "$delay"
    wine_share=$mounted
  fi
  wine_env_map_drive d "$wine_share"
  clear_wine_targets; wine_setup >/dev/null 2>&1 || true
  clear_wine_targets; wine_xcopy >/dev/null 2>&1 || true
  setup_times=()
  xcopy_times=()
  for ((i = 1; i <= rounds; i++)); do
    clear_wine_targets; e=$(seconds wine_empty)
    if ((i % 2)); then
      clear_wine_targets; w=$(seconds wine_setup)
      clear_wine_targets; x=$(seconds wine_xcopy)
    else
      clear_wine_targets; x=$(seconds wine_xcopy)
      clear_wine_targets; w=$(seconds wine_setup)
    fi
    setup_times+=("$(awk -v w="$w" -v e="$e" 'BEGIN { printf "%.3f\n", w - e }')")
    xcopy_times+=("$(awk -v x="$x" -v e="$e" 'BEGIN { printf "%.3f\n", x - e }')")
  done
  ms=$(printf '%s\n' "${setup_times[@]}" | median)
  mx=$(printf '%s\n' "${xcopy_times[@]}" | median)
  mr=$(for ((i = 0; i < rounds; i++)); do awk -v w="${setup_times[i]}" -v x="${xcopy_times[i]}" 'BEGIN { print w / x }'; done | median)
  awk -v d="$delay" -v a="$ms" -v b="$mx" -v r="$mr" 'BEGIN {
    printf "bench-share: %s ms, Windows under Wine  SETUP.EXE %7.2f s, xcopy    %7.2f s, ratio %.2f", d, a, b, r
    if (d == 0) printf " (today about 1.00: no step back beyond the noise)\n"
    else printf " (goal 0.50: %s)\n", (r <= 0.5 ? "met" : "NOT met") }'
done
