#!/usr/bin/env bash
# Times the Windows program's copy under Wine against xcopy in the same prefix:
#
#   scripts/bench-wizard-copy.sh [WORK_DIR] [ROUNDS]
#
# Builds the Windows program of the bitness the Wine tests drive (build/win32 or build/win64;
# SETUP_WINE_ARCH=32 or 64 chooses; SETUP_BENCH_BUILD_DIR names a Windows build directory to time
# instead, e.g. one of an older version), makes two media in WORK_DIR (or a new directory in $TMPDIR
# or /tmp; an empty argument means a new one) and removes them at the end:
#
#   small: 5,000 files of 1 to 8 KB in 350 folders;  large: 3 files of 512 MiB.
#
# The medium is drive D: and read-only, as a CD would be. The wizard is driven by the end-to-end
# driver through a complete installation onto C:\Dorv; its time runs from "Weiter >" on the
# installation-type page to the finish page (size scan, copy, registry), read from the driver's
# log. xcopy copies the same D:\Dorv to C:\X (/E /I /Q /Y); its time is the command's wall time
# less that of an xcopy of an empty folder in the same round, so that neither side pays for
# starting a program. Both run in every round, in turns going first, after one untimed run
# of each, for ROUNDS rounds (default 5); before each run the targets are removed and the disk
# is synced. The ratio is the median of the rounds' ratios, each of two runs side by side (the
# load of a shared machine changes more from minute to minute than between neighbouring runs);
# it is printed with the median times against the targets (1.5 for the small files, 1.1 for the
# large ones).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

work_arg=${1:-}
rounds=${2:-5}

read -r arch _ < <(bash tests/e2e/wine-env.sh --arch)
if [ -n "${SETUP_BENCH_BUILD_DIR:-}" ]; then
  build=$(cd "$SETUP_BENCH_BUILD_DIR" && pwd)
else
  build=$root/build/win$arch
  cmake --preset "win$arch" -G Ninja >/dev/null
  cmake --build "$build" --target SETUP Setup32 e2e_driver -j2 >/dev/null
fi
echo "bench-wizard-copy: the $arch-bit build ($build) under Wine"

# shellcheck source=../tests/e2e/wine-env.sh
source tests/e2e/wine-env.sh
wine_env_check_program "$build/SETUP.EXE"
wine_env_start
# One Wine server for all runs, so that no run pays for starting it.
"$WINESERVER" -p
if [ -n "$work_arg" ]; then
  mkdir -p "$work_arg"
  work=$(mktemp -d "$(cd "$work_arg" && pwd)/bench-wizard-copy.XXXXXX")
else
  work=$WINE_ENV_DIR/media
  mkdir -p "$work"
fi
# Removed after the prefix and the display, whose own clean-up is wine_env_cleanup.
trap 'wine_env_cleanup; chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

# make_medium DIR SECTION NAME NUMBER KIND: Setup.ini, the readme, the database file, the
# program and one stock of the KIND "small" or "large"; everything below Dorv read-only.
make_medium() {
  local dir=$1 section=$2 name=$3 number=$4 kind=$5
  mkdir -p "$dir/Dorv/$section"
  printf '[%s]\r\nKurzform=%s\r\nBestandsnummer=%s\r\n' "$section" "$name" "$number" >"$dir/Setup.ini"
  printf 'Planungsdaten %s\r\n' "$name" >"$dir/Dorv.txt"
  head -c 65536 /dev/urandom >"$dir/Dorv/Dorv_cbp.mdw"
  cp "$build/SETUP.EXE" "$build/Setup32.dll" "$dir/"
  python3 - "$dir/Dorv/$section" "$kind" <<'PY'
import os, random, sys
stock, kind = sys.argv[1], sys.argv[2]
rng = random.Random(4711)
if kind == "small":
    # 25 folders of 13 subfolders each: 350 folders, 5,000 files of 1 to 8 KB.
    folders = []
    for top in range(25):
        folders.append(os.path.join(stock, "Gruppe%02d" % top))
        for sub in range(13):
            folders.append(os.path.join(stock, "Gruppe%02d" % top, "Teil%02d" % sub))
    for folder in folders:
        os.makedirs(folder, exist_ok=True)
    for i in range(5000):
        with open(os.path.join(folders[i % len(folders)], "datei%04d.dat" % i), "wb") as f:
            f.write(rng.randbytes(rng.randint(1024, 8192)))
else:
    block = rng.randbytes(1 << 20)
    for i in range(3):
        with open(os.path.join(stock, "modell%d.dat" % i), "wb") as f:
            for _ in range(512):
                f.write(block)
PY
  find "$dir/Dorv" -type f -exec chmod a-w {} +
}

# Before each run both targets go and what was written reaches the disk, untimed.
clear_targets() {
  rm -rf "$WINEPREFIX/drive_c/Dorv" "$WINEPREFIX/drive_c/X"
  sync
}

# The wizard's seconds from "Weiter >" on the installation-type page to the finish page.
run_wizard() {
  clear_targets
  local flow=$WINE_ENV_DIR/bench-flow.txt log=$WINE_ENV_DIR/bench-flow.log
  cat >"$flow" <<'FLOW'
timeout 900
launch D:\SETUP.EXE
window Willkommen
click 1012
window Zielpfad wählen
click 1012
window Installationsart wählen
click 1012
window Kopiervorgang abgeschlossen
click 1012
exit
FLOW
  "$WINE" "$build/e2e_driver.exe" "$(wine_env_windows_path "$flow")" >"$log" 2>&1 ||
    { cat "$log" >&2; echo "bench-wizard-copy: the wizard run failed" >&2; exit 1; }
  # "driver: [  12.34 s] 9: click ...": from the third click to the fourth, on "Beenden".
  tr -d '\r' <"$log" | sed -n 's/^driver: \[ *\([0-9.]*\) s\] [0-9]*: click .*/\1/p' |
    awk 'NR == 3 { start = $1 } NR == 4 { printf "%.3f\n", $1 - start }'
}

# The wall time of xcopy SOURCE (a Windows path) into C:\X, in seconds.
run_xcopy() {
  clear_targets
  local start end
  start=$(date +%s.%N)
  "$WINE" xcopy "$1" 'C:\X' /E /I /Q /Y >/dev/null 2>&1 || { echo "bench-wizard-copy: xcopy failed" >&2; exit 1; }
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# bench KIND SECTION NAME NUMBER TARGET
bench() {
  local kind=$1 medium=$work/$1 target=$5 i w x e wizard=() xcopy=()
  make_medium "$medium" "$2" "$3" "$4" "$kind"
  mkdir -p "$medium/Leer"
  wine_env_map_drive d "$medium"
  run_wizard >/dev/null
  run_xcopy 'D:\Dorv' >/dev/null
  for ((i = 1; i <= rounds; i++)); do
    if ((i % 2)); then
      w=$(run_wizard)
      x=$(run_xcopy 'D:\Dorv')
    else
      x=$(run_xcopy 'D:\Dorv')
      w=$(run_wizard)
    fi
    e=$(run_xcopy 'D:\Leer')
    wizard+=("$w")
    xcopy+=("$(awk -v x="$x" -v e="$e" 'BEGIN { printf "%.3f\n", x - e }')")
    echo "bench-wizard-copy: $kind round $i: wizard $w s, xcopy $x s (start-up $e s)"
  done
  local mw mx mr
  mw=$(printf '%s\n' "${wizard[@]}" | median)
  mx=$(printf '%s\n' "${xcopy[@]}" | median)
  mr=$(for ((i = 0; i < rounds; i++)); do awk -v w="${wizard[i]}" -v x="${xcopy[i]}" 'BEGIN { print w / x }'; done | median)
  awk -v k="$kind" -v w="$mw" -v x="$mx" -v r="$mr" -v t="$target" 'BEGIN {
    printf "bench-wizard-copy: %s files: wizard %.2f s, xcopy %.2f s (medians), ratio %.2f (target %.2f): %s\n", k, w, x, r, t, (r <= t ? "met" : "NOT met") }'
  chmod -R u+w "$medium" && rm -rf "$medium"
}

bench small Brausfeld 'Brausfeld Bad' 3005 1.5
bench large Glasora 'Glasora Glas' 2031 1.1
