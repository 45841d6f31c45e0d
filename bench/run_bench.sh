#!/usr/bin/env bash
# Whole-process timings of the three tools against `cp` doing the same file
# system work, brax2keln against the three tools, then the microbenchmarks.
# Usage: bench/run_bench.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-${BENCH_RUNS:-7}}
bin=${BENCH_BIN:-$build/bin}  # BENCH_BIN times the tools of another build
timer=$build/bench/kitbench

data=$("$(dirname "$0")/bench_data.sh" "$build")

bytes() { cat "$@" | wc -c; }
work=$(mktemp -d "${TMPDIR:-/tmp}/kit-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
results=$work/results.txt

echo "Whole runs: median of $runs, each against cp doing the same file system work (ratio = tool / copy)"
echo "first: outputs created in a new folder (quillon on a fresh copy of the scripts, cp -r into a new folder)"
echo "again: last run's outputs replaced (quillon over its own KSC files, cp over its own copies)"

# A first conversion: before every timed run quillon gets a fresh folder
# holding only the scripts, and cp's target folder is removed.
first_run() {  # LABEL SET [RUNS]
  local label=$1 set=$2 n
  n=$(bytes "$data/$set"/*.[Rr][Ee][Ff])
  "$timer" --setup-tool "rm -rf '$work/$set-first' && cp -r '$data/$set' '$work/$set-first'" \
    --setup-copy "rm -rf '$work/$set-first-copy'" \
    "${3:-$runs}" "$label" "$n" "$work" -- "$bin/quillon" "$set-first/*.*" -- \
    cp -r "$data/$set" "$work/$set-first-copy" | tee -a "$results"
}

# A conversion again over the outputs of the last run: the warm-up run
# leaves them, and every timed run replaces them.
again_run() {  # LABEL SET
  local label=$1 set=$2 n
  n=$(bytes "$data/$set"/*.[Rr][Ee][Ff])
  mkdir -p "$work/$set-again" "$work/$set-again-copy"
  cp "$data/$set"/*.[Rr][Ee][Ff] "$work/$set-again/"
  "$timer" "$runs" "$label" "$n" "$work/$set-again" -- "$bin/quillon" '*.*' -- \
    cp -rT "$data/$set" "$work/$set-again-copy" | tee -a "$results"
}

first_run "quillon statements first (2,000)" statements
again_run "quillon statements again (2,000)" statements
first_run "quillon corpus first (2,000)" corpus
again_run "quillon corpus again (2,000)" corpus
again_run "quillon joined statements (1 file)" bigstatements
again_run "quillon big (1 file)" big
again_run "quillon small (1 file)" small

# The cost of more files: 16 times the scripts of the same mean size, in
# fewer runs (BENCH_SCALE_RUNS, default 1, after the warm-up run).
scale_runs=${BENCH_SCALE_RUNS:-1}
first_run "quillon scale first (1,000)" scale1000 "$scale_runs"
first_run "quillon scale first (16,000)" scale16000 "$scale_runs"
# 16,000 small scripts under lower-case names: each folder must be read once
# per run, not once for every file.
again_run "quillon many lower-case (16,000)" many
awk '/scale first \(1,000\)/ {for (i = 1; i < NF; ++i) if ($i == "tool") a = $(i + 1)}
     /scale first \(16,000\)/ {for (i = 1; i < NF; ++i) if ($i == "tool") b = $(i + 1)}
     END {if (a > 0) printf "quillon 16,000 scripts take %.1f times the time of 1,000\n", b / a}' "$results"

for set in world smallworld; do
  n=$(bytes "$data/$set/WORLD.DAT" "$data/$set/MAP.DAT")
  "$timer" --setup-tool "rm -rf '$work/$set-first' && mkdir '$work/$set-first'" \
    --setup-copy "rm -rf '$work/$set-first-copy' && mkdir '$work/$set-first-copy'" \
    "$runs" "worldhop $set first" "$n" "$data/$set" -- "$bin/worldhop" . "$work/$set-first" -- \
    cp "$data/$set/WORLD.DAT" "$data/$set/MAP.DAT" "$work/$set-first-copy/"
  mkdir -p "$work/$set-out" "$work/$set-copy"
  "$timer" "$runs" "worldhop $set again" "$n" "$data/$set" -- "$bin/worldhop" . "$work/$set-out" /Y -- \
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

# brax2keln's peak memory, one run each: migrate and check of the full
# world with 200 and with 2,000 of the corpus' scripts, then the two huge
# inputs, run under a limit of 4 GB of address space so that a run that
# needs more ends (with exit code 4) instead of crowding out the machine.
echo
echo "brax2keln peak memory (one run each; exit code 1 is errors found, 4 out of memory)"
memory_run() {  # LABEL FOLDER COMMAND...
  local label=$1 dir=$2
  shift 2
  "$timer" 1 "$label" "$(bytes "$dir/brax2"/*)" "$dir" -- \
    bash -c "ulimit -v 4000000; '$bin/brax2keln' $*; code=\$?; echo \"  $label: exit code \$code\" >&2; [ \$code -le 1 ] || [ \$code -eq 4 ]" -- true
}
for scripts in 200 2000; do
  dir=$work/memory-$scripts
  mkdir -p "$dir/brax2"
  cp "$data/world/WORLD.DAT" "$data/world/MAP.DAT" "$data/items/ITEMS.DAT" "$dir/brax2/"
  refs=("$data/corpus"/*.REF)
  cp "${refs[@]:0:$scripts}" "$dir/brax2/"
  memory_run "brax2keln migrate ($scripts scripts)" "$dir" migrate brax2 keln
  memory_run "brax2keln check ($scripts scripts)" "$dir" check brax2 keln
done
for set in script maps; do
  dir=$work/memory-$set
  mkdir -p "$dir"
  ln -s "$data/huge/$set" "$dir/brax2"
  memory_run "brax2keln migrate (huge $set)" "$dir" migrate brax2 keln
done

# WORLD.HTML of that migration in headless Chromium: its size against the
# KELN files it shows, opening, memory, scrolling and jumps.
page=$full/keln/WORLD.HTML
page_bytes=$(bytes "$page")
shown_bytes=$(bytes "$full/keln/KMAP.DAT" "$full/keln"/*.KSC)
echo
echo "WORLD.HTML of 2,000 scripts and 1,600 screens"
awk -v p="$page_bytes" -v s="$shown_bytes" 'BEGIN {printf "size: %d bytes, %.2f times KMAP.DAT and the KSC scripts (%d bytes)\n", p, p / s, s}'
if [ -x "$build/bench/page_bench" ]; then
  "$build/bench/page_bench" "$page" "${BENCH_PAGE_RUNS:-3}"
else
  echo "page_bench not built (it needs the browser tests' support: GoogleTest and libpng)"
fi

# The page's linking of a script's jumps, at 10,000 to 80,000 jumps: it
# must grow with the jumps, not with their square.
echo
echo "preview of one script of N jumps (ratio = preview / cp of the script)"
for n in 10000 20000 40000 80000; do
  jumps=$work/jumps$n
  mkdir -p "$jumps/brax2"
  cp "$data/smallworld/WORLD.DAT" "$data/smallworld/MAP.DAT" "$jumps/brax2/"
  awk -v n=$n 'BEGIN {printf "@#start\r\n"; for (i = 0; i < n; i++) printf "@do goto start\r\n"}' > "$jumps/brax2/JUMPS.REF"
  "$bin/brax2keln" migrate "$jumps/brax2" "$jumps/keln" >/dev/null || true
  "$timer" "${BENCH_SCALE_RUNS:-3}" "preview, $n jumps" "$(bytes "$jumps/brax2/JUMPS.REF")" "$jumps" -- \
    bash -c "'$bin/brax2keln' preview brax2 keln -o page.html >/dev/null; [ \$? -le 1 ]" -- cp brax2/JUMPS.REF copy.ref
done

if [ -x "$build/bench/micro_bench" ]; then
  echo
  "$build/bench/micro_bench" --benchmark_min_time=0.2
else
  echo
  echo "Google Benchmark not found: no microbenchmarks."
fi
