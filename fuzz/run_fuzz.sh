#!/usr/bin/env bash
# Runs every fuzz target for a fixed time, side by side, with a hang limit,
# over seeds made by kitgen, the sample world, the committed seeds and the
# saved regressions. Usage: fuzz/run_fuzz.sh BUILD_DIR SECONDS
# A target that finds a fault leaves its reproducer in BUILD_DIR/fuzz/artifacts/
# and the run fails.
set -uo pipefail
src=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$src/.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-60}
out=$build/fuzz
targets="script world items text check findings"

"$build/bench/kitgen" seeds "$out/seeds" || exit 1
# The sample world: its binary files are made from the readable sources.
sample=$out/sample
if [ -x "$build/examples/make_world" ]; then
  mkdir -p "$sample"
  "$build/examples/make_world" "$root/examples/brax2/WORLD.TXT" "$root/examples/brax2/ITEMS.TXT" "$sample" > /dev/null || exit 1
  cp "$root"/examples/brax2/*.REF "$sample/" 2>/dev/null
fi
if [ -f "$sample/WORLD.DAT" ] && [ -f "$sample/MAP.DAT" ]; then
  "$build/bench/kitgen" worldseed "$sample/WORLD.DAT" "$sample/MAP.DAT" "$out/seeds/world/sample" || exit 1
  mkdir -p "$out/seeds/check"
  cp "$out/seeds/world/sample" "$out/seeds/check/sample"
fi
if [ -f "$sample/ITEMS.DAT" ]; then cp "$sample/ITEMS.DAT" "$out/seeds/items/sample"; fi
mkdir -p "$out/seeds/findings"
for f in "$sample"/*.REF "$sample"/*.ref; do
  [ -f "$f" ] && { printf '\x10TOWN'; cat "$f"; } > "$out/seeds/script/sample-$(basename "$f")"
  [ -f "$f" ] && cp "$f" "$out/seeds/findings/sample-$(basename "$f")"
done

declare -A max_len=([script]=16384 [world]=50000 [items]=21000 [text]=2048 [check]=50000 [findings]=16384)
pids=()
for t in $targets; do
  mkdir -p "$out/corpus/$t" "$out/artifacts/$t" "$src/regressions/$t"
  dict=()
  [ -f "$src/dicts/$t.dict" ] && dict=(-dict="$src/dicts/$t.dict")
  "$out/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${max_len[$t]}" "${dict[@]}" \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$t/" \
    "$out/corpus/$t" "$out/seeds/$t" "$src/seeds/$t" "$src/regressions/$t" > "$out/fuzz_$t.log" 2>&1 &
  pids+=($!)
done
status=0
i=0
for t in $targets; do
  if wait "${pids[$i]}"; then
    echo "fuzz_$t: clean, $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$out/fuzz_$t.log" | grep -o '[0-9]*$') runs"
  else
    echo "fuzz_$t: FAULT, see $out/fuzz_$t.log and $out/artifacts/$t/"
    status=1
  fi
  i=$((i + 1))
done
exit $status
