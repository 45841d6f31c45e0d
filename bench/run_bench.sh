#!/usr/bin/env bash
# Whole-process timings of the three tools against `cp` of the same bytes,
# brax2keln against the three tools, then the microbenchmarks.
# Usage: bench/run_bench.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-${BENCH_RUNS:-7}}
bin=$build/bin
gen=$build/bench/kitgen
timer=$build/bench/kitbench
data=$build/bench-data

# Inputs are made once and kept: the corpus of about 2,000 scripts and 20 MB,
# one script of 20 MB, one small script, a full world and a small one, and
# a full ITEMS.DAT.
if [ ! -f "$data/.complete" ]; then
  rm -rf "$data"
  mkdir -p "$data"
  "$gen" scripts "$data/corpus" 2000 20000000
  mkdir -p "$data/big" "$data/small"
  "$gen" bigscript "$data/big/BIG.REF" 20000000
  "$gen" bigscript "$data/small/SMALL.REF" 10000
  "$gen" world "$data/world" 1600 16
  "$gen" world "$data/smallworld" 10 0
  "$gen" items "$data/items"
  touch "$data/.complete"
fi
# 16,000 small scripts under lower-case names: each folder must be read once
# per run, not once for every file.
if [ ! -f "$data/many/.complete" ]; then
  rm -rf "$data/many"
  "$gen" scripts "$data/many" 16000 16000000 lower
  touch "$data/many/.complete"
fi

bytes() { cat "$@" | wc -c; }
work=$(mktemp -d "${TMPDIR:-/tmp}/kit-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "Whole runs: median of $runs, each against cp of the same bytes (ratio = tool / copy)"

# quillon writes its KSC files beside the scripts, so it runs on a copy.
for set in corpus big small many; do
  mkdir -p "$work/$set" "$work/$set-copy"
  cp "$data/$set"/*.[Rr][Ee][Ff] "$work/$set/"
  n=$(bytes "$work/$set"/*.[Rr][Ee][Ff])
  files=("$work/$set"/*.[Rr][Ee][Ff])
  "$timer" "$runs" "quillon $set (${#files[@]})" "$n" "$work/$set" -- "$bin/quillon" '*.*' -- \
    cp "${files[@]}" "$work/$set-copy/"
done

for set in world smallworld; do
  mkdir -p "$work/$set-out" "$work/$set-copy"
  n=$(bytes "$data/$set/WORLD.DAT" "$data/$set/MAP.DAT")
  "$timer" "$runs" "worldhop $set" "$n" "$data/$set" -- "$bin/worldhop" . "$work/$set-out" /Y -- \
    cp "$data/$set/WORLD.DAT" "$data/$set/MAP.DAT" "$work/$set-copy/"
done

mkdir -p "$work/items" "$work/items-copy"
cp "$data/items/ITEMS.DAT" "$work/items/"
"$timer" "$runs" "itemdump" "$(bytes "$data/items/ITEMS.DAT")" "$work/items" -- "$bin/itemdump" -- \
  cp "$work/items/ITEMS.DAT" "$work/items-copy/"

# brax2keln on the whole corpus and the full world at once: migrate and check
# against the three tools run one after another on the same folder.
full=$work/full
mkdir -p "$full/brax2" "$full/tools" "$full/keln"
cp "$data/corpus"/*.REF "$data/world/WORLD.DAT" "$data/world/MAP.DAT" "$data/items/ITEMS.DAT" "$full/brax2/"
n=$(bytes "$full/brax2"/*)
three_tools=(bash -c "cd brax2 && '$bin/quillon' '*.*' && cd .. && '$bin/worldhop' brax2 tools /Y && cd brax2 && '$bin/itemdump'")
"$bin/brax2keln" migrate "$full/brax2" "$full/keln" >/dev/null || true
echo
echo "brax2keln against the three tools by hand (ratio = brax2keln / tools)"
# Exit code 1 means errors found, which a generated world has plenty of.
for command in migrate check; do
  "$timer" "$runs" "brax2keln $command" "$n" "$full" -- \
    bash -c "'$bin/brax2keln' $command brax2 keln; [ \$? -le 1 ]" -- "${three_tools[@]}"
done

if [ -x "$build/bench/micro_bench" ]; then
  echo
  "$build/bench/micro_bench" --benchmark_min_time=0.2
else
  echo
  echo "Google Benchmark not found: no microbenchmarks."
fi
