#!/usr/bin/env bash
# Proves that two builds of the tools write the same bytes: both convert the
# benchmark inputs, the hostile inputs and the sample scripts, quillon with
# every combination of its switches, and every output file and console
# output is compared with cmp.
#
#   bench/compare_builds.sh OLD_BIN NEW_BIN BUILD_DIR
#
# OLD_BIN and NEW_BIN hold quillon, worldhop and itemdump; BUILD_DIR has
# kitgen in bench/ and keeps the inputs in bench-data/. Prints the number of
# files and bytes compared; exits 1 at the first difference.
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: compare_builds.sh OLD_BIN NEW_BIN BUILD_DIR" >&2
  exit 2
fi
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
data=$("$here/bench_data.sh" "$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/kit-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT

files=0
total=0
# Compares every file of folder $work/old/$1 with its namesake in $work/new/$1.
compare_dirs() {
  local rel=$1 f
  for f in "$work/old/$rel"/*; do
    local g=$work/new/$rel/${f##*/}
    if ! cmp "$f" "$g"; then
      echo "compare_builds: $rel/${f##*/} differs" >&2
      exit 1
    fi
    files=$((files + 1))
    total=$((total + $(stat -c %s "$f")))
  done
  if [ "$(ls "$work/old/$rel" | wc -l)" != "$(ls "$work/new/$rel" | wc -l)" ]; then
    echo "compare_builds: $rel holds other files in the two runs" >&2
    exit 1
  fi
}

# Runs tool ($1) of both builds in a copy of folder $2 (into case $3) with the
# remaining arguments; the console output is kept as a file of the case.
# Both run in the same folder, since the console names it.
run_both() {
  local tool=$1 from=$2 case=$3 side bin
  shift 3
  mkdir -p "$work/old" "$work/new"
  for side in old new; do
    bin=$old
    [ $side = new ] && bin=$new
    mkdir "$work/run"
    cp "$from"/* "$work/run/"
    (cd "$work/run" && "$bin/$tool" "$@" > CONSOLE.LOG 2>&1 < /dev/null) || true
    mv "$work/run" "$work/$side/$case"
  done
  compare_dirs "$case"
  rm -rf "$work/old/$case" "$work/new/$case"
}

for set in corpus statements big bigstatements small hostile/scripts "$here/../examples/brax2"; do
  from=$data/$set
  name=${set//\//-}
  [ -d "$set" ] && from=$set && name=${set##*/}
  for switches in "" "/T" "/N" "/T /N"; do
    tag=${switches//[\/ ]/}
    # shellcheck disable=SC2086  # the switches are separate words
    run_both quillon "$from" "quillon-$name-${tag:-plain}" '*.*' $switches
  done
done

for set in world smallworld hostile/world hostile/shortworld; do
  run_both worldhop "$data/$set" "worldhop-${set//\//-}" . .
done
for set in items hostile/items hostile/shortitems; do
  run_both itemdump "$data/$set" "itemdump-${set//\//-}"
done

echo "compare_builds: $files files, $total bytes: identical"
