#!/usr/bin/env bash
# Converts the sample BRAX2 world with the three tools, the way a designer
# would: generate the world into a scratch folder, copy the scripts beside
# it, then run quillon, worldhop and itemdump there and show what they say;
# last, brax2keln migrate does it all in one step, with the check and the
# picture of the world.
#
#   run_demo.sh [--check] BUILD_DIR OUT_DIR
#
# BUILD_DIR is a configured and built tree (its bin/ holds the tools, its
# examples/ the generator). The world goes to OUT_DIR/brax2, the KELN world
# to OUT_DIR/keln. Running it again starts from a fresh copy of the world
# and overwrites the KELN world (worldhop /Y). With --check the console
# output is kept quiet and the results are checked instead (the test).
set -euo pipefail

check=no
if [[ ${1:-} == --check ]]; then
  check=yes
  shift
fi
if [[ $# -ne 2 ]]; then
  echo "Usage: run_demo.sh [--check] BUILD_DIR OUT_DIR" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1/bin" && pwd)
make_world=$(cd "$1/examples" && pwd)/make_world
out=$2
log=$(mktemp)
trap 'rm -f "$log"' EXIT

say() { [[ $check == yes ]] || printf '%s\n' "$@"; }
# Runs a tool in a folder; shows the command as a designer would type it
# there, shows (or logs) the tool's console output, and returns its exit
# code without stopping the script.
run() {
  local dir=$1 shown=$2
  shift 2
  say "" "\$ cd $dir && $(realpath --relative-to="$dir" "$bin")/$shown" ""
  local rc=0
  if [[ $check == yes ]]; then
    (cd "$dir" && "$@" </dev/null >"$log" 2>&1) || rc=$?
  else
    # Piped, so worldhop writes plain lines rather than clearing the screen.
    (cd "$dir" && "$@" </dev/null 2>&1 | cat) || rc=$?
  fi
  return $rc
}
fail() {
  echo "sample world check failed: $*" >&2
  [[ -s $log ]] && sed 's/^/  | /' "$log" >&2
  exit 1
}

# Every reference of the converted world must meet its definition: GOTO and
# GOSUB labels in their own KSC script, KSX and CALL targets in the script
# they name, and the script references of screens and hot spots in KMAP.DAT.
check_references() {
  local brax2=$1 kmap=$2
  local bytes
  bytes=$(mktemp)
  od -An -v -tu1 "$kmap" | tr -s ' ' '\n' | grep -v '^$' >"$bytes"
  local rc=0
  LC_ALL=C awk -v engine="BRAX2 CHOICE BUYMGR SFIGHT SELLMGR" -v bytes="$bytes" '
      function up(s) { return toupper(s) }
      function ref(where, script, label) {
        refs[++n] = where; rs[n] = up(script); rl[n] = up(label)
      }
      FILENAME == bytes { b[nb++] = $1; next }
      FNR == 1 { me = FILENAME; sub(/.*\//, "", me); sub(/\.KSC$/, "", me); me = up(me); have[me] = 1 }
      {
        sub(/\r$/, "")
        if (match($0, /^#[^ ]+/)) def[me "#" up(substr($0, 2, RLENGTH - 1))] = 1
        if (index($0, "replace with") || $0 ~ /^ *;/) next
        line = $0
        gsub(/"[^"]*"/, "", line)
        sub(/ ;.*/, "", line)
        while (match(line, /(GOTO|GOSUB) [^ "]+/)) {
          s = substr(line, RSTART, RLENGTH); sub(/^[A-Z]+ /, "", s); ref(FILENAME ":" FNR, me, s)
          line = substr(line, RSTART + RLENGTH)
        }
        line = $0
        while (match(line, /(KSX|CALL) "?\*3[^#" ]+#[^" ]+/)) {
          s = substr(line, RSTART, RLENGTH); sub(/^[A-Z]+ "?\*3/, "", s)
          split(s, part, "#"); ref(FILENAME ":" FNR, part[1], part[2])
          line = substr(line, RSTART + RLENGTH)
        }
        next
      }
      function text(at,   len, s, i) { len = b[at]; s = ""; for (i = 1; i <= len; i++) s = s sprintf("%c", b[at + i]); return s }
      END {
        for (p = 0; p + 8043 <= nb; ) {
          ++screen; r = text(p + 21)
          if (r != "#") { split(r, q, "#"); ref("screen " screen, q[1], q[2]) }
          count = b[p + 41] + 256 * b[p + 42]; h = p + 8043
          for (j = 1; j <= count; j++) {
            st = text(h + 2)
            if (st ~ /^KSX \*3/) { s = substr(st, 7); split(s, q, "#"); ref("screen " screen " hot spot " j, q[1], q[2]) }
            h += 23
          }
          p = h
        }
        split(engine, e, " "); for (k in e) skip[e[k]] = 1
        for (i = 1; i <= n; i++) {
          if (rs[i] in skip) continue
          if (!(rs[i] in have)) { print refs[i] ": no script " rs[i]; bad++ }
          else if (!((rs[i] "#" rl[i]) in def)) { print refs[i] ": no label " rl[i] " in " rs[i]; bad++ }
        }
        print n " references, " bad + 0 " unmatched"
        exit bad > 0
      }' "$brax2"/*.KSC "$bytes" || rc=$?
  rm -f "$bytes"
  return $rc
}

rm -rf "$out/brax2"
mkdir -p "$out/brax2" "$out/keln"
say "==> Building the sample world of Hollowmere from examples/brax2"
if [[ $check == yes ]]; then
  "$make_world" "$here/brax2/WORLD.TXT" "$here/brax2/ITEMS.TXT" "$out/brax2" >"$log" ||
    fail "make_world"
else
  "$make_world" "$here/brax2/WORLD.TXT" "$here/brax2/ITEMS.TXT" "$out/brax2"
fi
cp "$here"/brax2/*.REF "$out/brax2/"

say "" "==> quillon: the REF scripts become KSC scripts"
run "$out/brax2" "quillon '*.*'" "$bin/quillon" '*.*' || fail "quillon ended with exit code $?"
if [[ $check == yes ]]; then
  grep -q "Conversion OK. Created 12 KSX files." "$log" || fail "quillon summary"
  for ref in "$here"/brax2/*.REF; do
    name=$(basename "$ref" .REF)
    [[ -s $out/brax2/$name.KSC ]] || fail "no $name.KSC"
  done
fi

say "" "==> worldhop: WORLD.DAT and MAP.DAT become a KELN world in $out/keln"
run "$out" "worldhop brax2 keln /Y" "$bin/worldhop" brax2 keln /Y || fail "worldhop ended with exit code $?"
if [[ $check == yes ]]; then
  grep -q "^Total Screens : 8 screens" "$log" || fail "screen count"
  grep -q "^(nb.) brax2/MAP.DAT contains 1 maps that aren't used,$" "$log" || fail "unused maps"
  grep -q "^resulting in 11,451 bytes of wasted space!!$" "$log" || fail "wasted space"
  # 8 screens with 25 hot spots between them; one index entry per screen.
  [[ $(stat -c %s "$out/keln/KMAP.DAT") -eq $((8 * 8043 + 25 * 23)) ]] || fail "KMAP.DAT size"
  [[ $(stat -c %s "$out/keln/KWORLD.DAT") -eq $((3226 + 8 * 7)) ]] || fail "KWORLD.DAT size"
  check_references "$out/brax2" "$out/keln/KMAP.DAT" >"$log" || fail "references"
fi

say "" "==> itemdump: ITEMS.DAT becomes the text list B2ITEMS.TXT"
run "$out/brax2" "itemdump" "$bin/itemdump" || fail "itemdump ended with exit code $?"
if [[ $check == yes ]]; then
  grep -q "done\." "$log" || fail "itemdump message"
  [[ $(tr -cd '\n' <"$out/brax2/B2ITEMS.TXT" | wc -c) -eq 1386 ]] || fail "B2ITEMS.TXT lines"
fi

if [[ $check == no ]]; then
  say "" "==> The results"
  say "  KSC scripts:     $out/brax2/*.KSC (beside the REF scripts they came from)"
  say "  KELN world:      $out/keln/KWORLD.DAT and $out/keln/KMAP.DAT"
  say "  Item list:       $out/brax2/B2ITEMS.TXT"
  say "  BRAX2 world:     $out/brax2/WORLD.DAT, MAP.DAT, ITEMS.DAT (made by make_world)"
  say "" "For instance, the start of $out/brax2/INN.KSC:" ""
  # KSC scripts are code page 437; the console wants UTF-8.
  to_console() { if command -v iconv >/dev/null; then iconv -f CP437 -t UTF-8; else cat; fi; }
  head -n 24 "$out/brax2/INN.KSC" | tr -d '\r' | to_console | sed 's/^/    /'
  say "" "Scripts and world sources: examples/brax2/. Manuals: QUILLON.DOC, man ./docs/quillon.1, man ./docs/brax2keln.1"
fi

say "" "==> brax2keln: all of the above in one command, with a check and a picture of the world"
run "$out" "brax2keln migrate brax2 keln" "$bin/brax2keln" migrate brax2 keln ||
  fail "brax2keln migrate ended with exit code $?"
if [[ $check == yes ]]; then
  # The same bytes as the three tools, and the check of the bundled world.
  for ksc in "$out"/brax2/*.KSC; do
    cmp -s "$ksc" "$out/keln/$(basename "$ksc")" || fail "$(basename "$ksc") differs from quillon's"
  done
  cmp -s "$out/brax2/B2ITEMS.TXT" "$out/keln/B2ITEMS.TXT" || fail "B2ITEMS.TXT differs from itemdump's"
  cmp -s "$here/slips/BUNDLED.TXT" "$out/keln/CHECK.TXT" || fail "CHECK.TXT"
  grep -q "^  picture: keln/WORLD.HTML$" "$log" || fail "brax2keln summary"
  exit 0
fi
say "" "The KELN world drawn, with its hot spots, warps, scripts and findings:" \
  "  $(realpath "$out/keln/WORLD.HTML")  (open it in a web browser)" \
  "and what needs your hand: $(realpath "$out/keln/CHECK.TXT")"

