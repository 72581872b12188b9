#!/usr/bin/env bash
# Times the check of a medium (setup --check-medium) against the wizard's size scan of the
# same medium (setup --plan --type=complete: the catalogue read and every stock measured, as
# "Vollständig" does), with the release build of the Linux program:
#
#   scripts/bench-check.sh [WORK_DIR] [ROUNDS]
#
# The medium holds 35,000 files (sparse, 0 to 64 KiB) in 7 stocks of 500 folders each; it is
# made in WORK_DIR, or in a new directory in $TMPDIR or /tmp, and removed at the end. Both run
# in every round, in turns going first, after one untimed run of each (warm cache); the
# median of the rounds' ratios check/scan is compared with the target 1.0. The exit status is
# 1 when the ratio misses it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
rounds=${2:-7}

cmake --preset native-release -G Ninja >/dev/null
cmake --build build/native-release --target setup -j2 >/dev/null
if [ -n "${1:-}" ]; then
  mkdir -p "$1"
  work=$(mktemp -d "$(cd "$1" && pwd)/bench-check.XXXXXX")
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/bench-check.XXXXXX")
fi
trap 'rm -rf "$work"' EXIT
medium=$work/medium

python3 - "$medium" <<'PY'
import os, random, sys
medium = sys.argv[1]
rng = random.Random(20260101)
names = ["Norholz", "Glasora", "Tonhagen", "Brausfeld", "Kaltenmoor", "Wiesgrund", "Ostrauer"]
os.makedirs(os.path.join(medium, "Dorv"))
ini = []
for number, section in enumerate(names, start=1001):
    ini += [f"[{section}]", f"Kurzform={section} Planung", f"Bestandsnummer={number}", ""]
    for group in range(50):
        for series in range(10):
            folder = os.path.join(medium, "Dorv", section, f"Gruppe{group:02d}", f"Serie{series:02d}")
            os.makedirs(folder)
            for part in range(10):
                with open(os.path.join(folder, f"teil{part:02d}.dat"), "wb") as f:
                    f.truncate(rng.randrange(64 * 1024))
with open(os.path.join(medium, "Setup.ini"), "wb") as f:
    f.write("\r\n".join(ini).encode("cp1252"))
with open(os.path.join(medium, "Dorv.txt"), "wb") as f:
    f.write(b"Planungsdaten zum Messen\r\n")
with open(os.path.join(medium, "Dorv", "Dorv_cbp.mdw"), "wb") as f:
    f.write(b"\0" * 20480)
PY
cp build/native-release/setup "$medium/setup"
export SETUP_DRIVE_C=$work/drive_c SETUP_REGISTRY_FILE=$work/registry.reg
mkdir -p "$SETUP_DRIVE_C"
echo "bench-check: $(find "$medium/Dorv" -type f | wc -l) files on the medium"

check() { "$medium/setup" --check-medium </dev/null >"$work/check.out"; }
scan() { "$medium/setup" --plan --type=complete </dev/null >"$work/scan.out" 2>&1; }
check || { echo "bench-check: the check did not pass:"; cat "$work/check.out"; exit 1; }
scan || { echo "bench-check: the scan failed:"; cat "$work/scan.out"; exit 1; }

now() { date +%s%N; }
ratios=()
check_times=()
scan_times=()
for ((round = 0; round < rounds; round++)); do
  for which in $( ((round % 2)) && echo "scan check" || echo "check scan"); do
    start=$(now)
    if [ "$which" = check ]; then check; else scan; fi
    elapsed=$(( $(now) - start ))
    if [ "$which" = check ]; then c=$elapsed; else s=$elapsed; fi
  done
  check_times+=("$c")
  scan_times+=("$s")
  ratios+=("$(awk -v c="$c" -v s="$s" 'BEGIN { printf "%.3f", c / s }')")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ms() { awk -v n="$1" 'BEGIN { printf "%.0f ms", n / 1e6 }'; }
ratio=$(median "${ratios[@]}")
echo "bench-check: check $(ms "$(median "${check_times[@]}")"), size scan $(ms "$(median "${scan_times[@]}")") (medians of $rounds rounds)"
echo "bench-check: ratio check/scan median $ratio (min $(printf '%s\n' "${ratios[@]}" | sort -g | head -1), max $(printf '%s\n' "${ratios[@]}" | sort -g | tail -1)); target 1.0"
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.0) }' && echo "bench-check: target met" || { echo "bench-check: target missed"; exit 1; }
