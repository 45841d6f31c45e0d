#!/usr/bin/env bash
# Makes the benchmark inputs once into BUILD_DIR/bench-data (kept between
# runs) and prints that folder. Usage: bench/bench_data.sh BUILD_DIR
#
# A text-heavy corpus of 2,000 scripts and 20 MB, a statement-heavy one of
# 2,000 scripts and 15.7 MB (and of 1,000 and 16,000 scripts of the same
# mean size, for the scaling), each corpus joined into one script, one
# small script, 16,000 small scripts under lower-case names, a full world
# and a small one, a full ITEMS.DAT, and hostile inputs (scripts, worlds and
# item files made to break the tools) for compare_builds.sh, and two huge
# inputs for brax2keln.
set -euo pipefail
build=$(cd "$1" && pwd)
gen=$build/bench/kitgen
data=$build/bench-data
if [ ! -f "$data/.complete" ]; then
  rm -rf "$data"
  mkdir -p "$data"
  "$gen" scripts "$data/corpus" 2000 20000000
  "$gen" statements "$data/statements" 2000 15000000
  "$gen" statements "$data/scale1000" 1000 7500000
  "$gen" statements "$data/scale16000" 16000 120000000
  mkdir -p "$data/big" "$data/bigstatements" "$data/small"
  "$gen" bigscript "$data/big/BIG.REF" 20000000
  cat "$data/statements"/*.REF > "$data/bigstatements/JOINED.REF"
  "$gen" bigscript "$data/small/SMALL.REF" 10000
  "$gen" scripts "$data/many" 16000 16000000 lower
  "$gen" world "$data/world" 1600 16
  "$gen" world "$data/smallworld" 10 0
  "$gen" items "$data/items"
  touch "$data/.complete"
fi
# Inputs far beyond any real world, for brax2keln's memory: one REF script
# of 200 MB beside a small world, and a MAP.DAT of 65,600 records (1,600
# placed, 64,000 shown nowhere: 751 MB).
if [ ! -f "$data/huge/.complete" ]; then
  rm -rf "$data/huge"
  mkdir -p "$data/huge/script" "$data/huge/maps"
  "$gen" bigscript "$data/huge/script/HUGE.REF" 200000000
  "$gen" world "$data/huge/script" 10 0
  "$gen" world "$data/huge/maps" 1600 64000
  touch "$data/huge/.complete"
fi
if [ ! -f "$data/hostile/.complete" ]; then
  rm -rf "$data/hostile"
  "$gen" hostile "$data/hostile"
  touch "$data/hostile/.complete"
fi
echo "$data"
