#!/usr/bin/env bash
# Builds the native release and times what a verify reads:
#
#   scripts/bench-verify.sh [WORK_DIR] [ROUNDS]
#
# 1. The comparison with the medium (verify_benchmark): 35,000 files against `diff -rq` of the
#    same two trees, and the bytes it reads.
# 2. `setup --verify --against-record` of a stock of 35,000 files (1 to 64 KiB in 3,500
#    folders) that the program installed, against `diff -rq` of the installed tree and a copy
#    of it (diff reads two trees, the verify one) and against `xxhsum -H2` over the same files
#    (Debian's xxhash: the same XXH3-128 the record keeps, so the ratio shows what the verify
#    costs beyond the hash itself; `find | xargs` lists the files for it). The three run in
#    turns, the order reversed every other round; a ratio is the median of the rounds'
#    ratios. Warm: the page cache holds the trees, as after the installation. As root the
#    rounds are repeated cold, the page cache dropped before each run.
#
# SETUP_BENCH_ONLY=record skips the first part. SETUP_BENCH_BEFORE=PROGRAM times another build
# of the Linux program (an earlier commit's) against the same record in the same rounds. The trees are made in WORK_DIR, or in a new
# directory in $TMPDIR or /tmp, and removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
rounds=${2:-3}

command -v xxhsum >/dev/null || { echo "bench-verify: xxhsum fehlt (Paket xxhash; scripts/install-deps.sh)" >&2; exit 1; }
cmake --preset native-release -G Ninja >/dev/null
cmake --build build/native-release --target setup verify_benchmark -j2 >/dev/null
if [ "${SETUP_BENCH_ONLY:-}" != record ]; then
  build/native-release/verify_benchmark "$@" || echo "bench-verify: the comparison with the medium missed its target"
fi

if [ -n "${1:-}" ]; then
  mkdir -p "$1"
  work=$(mktemp -d "$(cd "$1" && pwd)/bench-verify.XXXXXX")
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/bench-verify.XXXXXX")
fi
trap 'rm -rf "$work"' EXIT

echo "the record: generating a stock of 35,000 files in $work"
python3 - "$work/medium" <<'PY'
import os, random, sys
root = sys.argv[1]
rng = random.Random(20261219)
pattern = rng.randbytes(1 << 20)
os.makedirs(os.path.join(root, "Dorv"))
with open(os.path.join(root, "Setup.ini"), "w", encoding="cp1252", newline="\r\n") as f:
    f.write("[Werkbank]\nKurzform=Werkbank Möbel\nBestandsnummer=1\n")
with open(os.path.join(root, "Dorv.txt"), "w", encoding="cp1252", newline="\r\n") as f:
    f.write("Planungsdaten\n")
with open(os.path.join(root, "Dorv", "Dorv_cbp.mdw"), "wb") as f:
    f.write(b"database")
n = 0
for top in range(50):
    for sub in range(70):
        folder = os.path.join(root, "Dorv", "Werkbank", "Gruppe%02d" % top, "Serie%02d" % sub)
        os.makedirs(folder)
        for i in range(10):
            size = rng.randint(1, 64) * 1024
            offset = rng.randrange(len(pattern) - size)
            with open(os.path.join(folder, "teil%05d.dat" % n), "wb") as f:
                f.write(pattern[offset:offset + size])
            n += 1
PY
cp build/native-release/setup "$work/medium/setup"
export SETUP_REGISTRY_FILE=$work/reg/registry.reg SETUP_DRIVE_C=$work/c
mkdir -p "$work/reg" "$work/c"
"$work/medium/setup" --silent --type=complete --dir="$work/run" >/dev/null 2>&1 ||
  { echo "bench-verify: the installation failed" >&2; exit 1; }
installed=$work/run/Dorv/Werkbank
cp -a "$installed" "$work/copy"
sync

verify() { "$work/medium/setup" --verify --against-record --log="$work/verify.log"; }
before=${SETUP_BENCH_BEFORE:-}
if [ -n "$before" ]; then cp "$before" "$work/medium/setup-before"; fi
verify_before() { "$work/medium/setup-before" --verify --against-record --log="$work/verify-before.log"; }
diff_rq() { diff -rq "$installed" "$work/copy"; }
hash_files() { (cd "$installed" && find . -type f -print0 | xargs -0 xxhsum -H2 >/dev/null); }

cold=false
drop_caches() { if $cold; then sync; echo 3 >/proc/sys/vm/drop_caches; fi; }
seconds() { # the wall time of the command, in seconds; a failure ends the benchmark
  local start end
  drop_caches
  start=$(date +%s.%N)
  "$@" >"$work/last.out" 2>&1 || { echo "bench-verify: failed: $*" >&2; tail -5 "$work/last.out" >&2; exit 1; }
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

run_rounds() { # label
  local v d h b
  : >"$work/times"
  verify >/dev/null 2>&1 || { echo "bench-verify: the untimed verify ended with $?" >&2; exit 1; }
  diff_rq >/dev/null
  hash_files 2>/dev/null
  for ((round = 0; round < rounds; round++)); do
    b=0
    if ((round % 2 == 0)); then
      v=$(seconds verify); d=$(seconds diff_rq); h=$(seconds hash_files)
      if [ -n "$before" ]; then b=$(seconds verify_before); fi
    else
      if [ -n "$before" ]; then b=$(seconds verify_before); fi
      h=$(seconds hash_files); d=$(seconds diff_rq); v=$(seconds verify)
    fi
    echo "$v $d $h $b" >>"$work/times"
  done
  local vm dm hm rd rh
  vm=$(awk '{ print $1 }' "$work/times" | median)
  dm=$(awk '{ print $2 }' "$work/times" | median)
  hm=$(awk '{ print $3 }' "$work/times" | median)
  rd=$(awk '{ printf "%.3f\n", $1 / $2 }' "$work/times" | median)
  rh=$(awk '{ printf "%.3f\n", $1 / $3 }' "$work/times" | median)
  printf '%s: --verify --against-record %.2f s, diff -rq %.2f s, xxhsum -H2 %.2f s (medians of %d rounds)\n' \
    "$1" "$vm" "$dm" "$hm" "$rounds"
  printf '%s: verify / diff -rq %.2f (goal <= 0.6), verify / xxhsum -H2 %.2f (goal <= 1.0)\n' "$1" "$rd" "$rh"
  if [ -n "$before" ]; then
    printf '%s: the program before %.2f s: before / diff -rq %.2f, before / xxhsum -H2 %.2f, now / before %.2f\n' "$1" \
      "$(awk '{ print $4 }' "$work/times" | median)" "$(awk '{ printf "%.3f\n", $4 / $2 }' "$work/times" | median)" \
      "$(awk '{ printf "%.3f\n", $4 / $3 }' "$work/times" | median)" "$(awk '{ printf "%.3f\n", $1 / $4 }' "$work/times" | median)"
  fi
}

run_rounds "warm"
if [ "$(id -u)" = 0 ]; then
  cold=true
  run_rounds "cold"
fi
grep -q "Ende mit Exitcode 0" "$work/verify.log" || { echo "bench-verify: the verify did not end with 0" >&2; exit 1; }
