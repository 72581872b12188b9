#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (libFuzzer, address and undefined-
# behaviour sanitizers) and runs each for a while:
#
#   scripts/fuzz.sh [SECONDS]        (default 60 seconds per target)
#
# Each target starts from its seed corpus in tests/fuzz/corpus/<target>; inputs it finds
# on the way are kept in build/fuzz/found/<target>, a finding (crash, sanitizer report,
# broken rule) is written to build/fuzz/findings/ and ends the script with an error. To
# keep a finding as a test once it is mended, copy it into the target's seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
[[ $seconds =~ ^[0-9]+$ ]] || { echo "usage: $0 [SECONDS]" >&2; exit 2; }

cmake -S tests/fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/fuzz -j2

mkdir -p build/fuzz/findings
status=0
for source in tests/fuzz/*_fuzz.cpp; do
  target=$(basename "$source" .cpp)
  mkdir -p "build/fuzz/found/$target"
  echo "== $target: $seconds s"
  if ! "build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="build/fuzz/findings/$target-" \
      "build/fuzz/found/$target" "tests/fuzz/corpus/$target" 2>"build/fuzz/$target.log"; then
    echo "$target: FINDING (see build/fuzz/$target.log and build/fuzz/findings/)"
    tail -n 30 "build/fuzz/$target.log"
    status=1
  else
    grep -E '^stat::number_of_executed_units|^Done' "build/fuzz/$target.log" || true
  fi
done
exit $status
