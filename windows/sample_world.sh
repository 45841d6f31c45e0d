#!/usr/bin/env bash
# The sample world converted twice, by this host's tools and by the Windows
# tools under Wine: every KSC script, KWORLD.DAT, KMAP.DAT and B2ITEMS.TXT
# must be the same bytes, and the console output the same text once the
# Windows output is read as code page 437 with CR LF line ends (every line
# must end so) and its paths in DOS form. The folders are named in upper
# case, as the Windows tools show every path. Then brax2keln migrate by
# both, of the sample world and of a generated one.
#
#   sample_world.sh BUILD_DIR WINDOWS_BUILD_DIR OUT_DIR
set -euo pipefail
if [[ $# -ne 3 ]]; then
  echo "Usage: sample_world.sh BUILD_DIR WINDOWS_BUILD_DIR OUT_DIR" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")/../examples" && pwd)
build=$(cd "$1" && pwd)
win=$(cd "$2" && pwd)
out=$3
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)

fail() {
  echo "sample world under Wine: $*" >&2
  exit 1
}

# Runs the three tools in $1/BRAX2 and $1, the way make demo does; $2 is
# the command in front of a tool ("" or wine), $3 the tools' folder and $4
# their suffix. Console output goes to $1/console.
convert() {
  local root=$1 runner=$2 bin=$3 suffix=$4
  mkdir -p "$root/BRAX2" "$root/KELN"
  "$build/examples/make_world" "$here/brax2/WORLD.TXT" "$here/brax2/ITEMS.TXT" "$root/BRAX2" >/dev/null
  cp "$here"/brax2/*.REF "$root/BRAX2/"
  {
    (cd "$root/BRAX2" && $runner "$bin/quillon$suffix" '*.*' </dev/null)
    (cd "$root" && $runner "$bin/worldhop$suffix" BRAX2 KELN /Y </dev/null)
    (cd "$root/BRAX2" && $runner "$bin/itemdump$suffix" </dev/null)
  } >"$root/console" 2>&1 || fail "a tool failed in $root"
}

convert "$out/posix" "" "$build/bin" ""
convert "$out/windows" wine "$win/bin" ".exe"

for file in BRAX2/B2ITEMS.TXT KELN/KWORLD.DAT KELN/KMAP.DAT; do
  [[ -f $out/windows/$file ]] || fail "no $file"
done
[[ $(find "$out/windows/BRAX2" -name '*.KSC' | wc -l) -eq 12 ]] || fail "not 12 KSC scripts"
(cd "$out/posix" && find BRAX2 KELN -type f | sort) >"$out/posix.files"
(cd "$out/windows" && find BRAX2 KELN -type f | sort) >"$out/windows.files"
cmp -s "$out/posix.files" "$out/windows.files" || fail "the tools wrote different files: $(diff "$out/posix.files" "$out/windows.files" | tr '\n' ' ')"
while read -r file; do
  cmp "$out/posix/$file" "$out/windows/$file" || fail "$file differs"
done <"$out/posix.files"

# The console: every line ends in CR LF; read as this host shows text
# (code page 437 in UTF-8, LF), the Wine drive's form of the folder (in
# upper case) as this host names it, "\" as "/".
lines=$(tr -cd '\n' <"$out/windows/console" | wc -c)
[[ $lines -gt 0 && $lines -eq $(grep -c $'\r$' "$out/windows/console") ]] || fail "console lines without CR LF"
wine_root=$(wine winepath -w "$out/windows" 2>/dev/null | tr -d '\r')
tr -d '\r' <"$out/windows/console" | iconv -f CP437 -t UTF-8 |
  FROM=$wine_root TO=$out/windows awk '{
    from = toupper(ENVIRON["FROM"])
    to = ENVIRON["TO"]
    while ((i = index(toupper($0), from)) > 0) $0 = substr($0, 1, i - 1) to substr($0, i + length(from))
    gsub(/\\/, "/")
    print
  }' >"$out/windows.console"
sed "s|$out/posix|$out/windows|g" "$out/posix/console" >"$out/posix.console"
diff -u "$out/posix.console" "$out/windows.console" || fail "console output differs"
grep -q "Conversion OK. Created 12 KSX files." "$out/windows.console" || fail "quillon summary"
echo "sample world: Windows tools under Wine wrote the same $(wc -l <"$out/posix.files") files and console output"

# brax2keln migrate by both builds, of the sample world and of a generated
# one: the same KSC scripts, KWORLD.DAT, KMAP.DAT, B2ITEMS.TXT and
# WORLD.HTML, CHECK.TXT the same report with the host's line ends, and the
# messages' paths in the host's form alone.
migrate() {
  local root=$1 runner=$2 bin=$3 suffix=$4 world=$5
  mkdir -p "$root"
  cp -r "$world" "$root/BRAX2"
  (cd "$root" && $runner "$bin/brax2keln$suffix" migrate BRAX2 KELN </dev/null >"$root/console" 2>&1) ||
    [[ $? -eq 1 ]] || fail "brax2keln migrate failed in $root: $(cat "$root/console")"
}
mkdir -p "$out/worlds/sample" "$out/worlds/generated"
"$build/examples/make_world" "$here/brax2/WORLD.TXT" "$here/brax2/ITEMS.TXT" "$out/worlds/sample" >/dev/null
cp "$here"/brax2/*.REF "$out/worlds/sample/"
"$build/bench/kitgen" scripts "$out/worlds/generated" 40 400000 >/dev/null
"$build/bench/kitgen" world "$out/worlds/generated" 120 6 >/dev/null
for world in sample generated; do
  migrate "$out/migrate-$world/posix" "" "$build/bin" "" "$out/worlds/$world"
  migrate "$out/migrate-$world/windows" wine "$win/bin" ".exe" "$out/worlds/$world"
  posix=$out/migrate-$world/posix/KELN
  windows=$out/migrate-$world/windows/KELN
  count=0
  for file in "$posix"/*; do
    name=${file##*/}
    [[ $name == CHECK.TXT ]] && continue
    cmp "$file" "$windows/$name" || fail "brax2keln: $world: $name differs"
    count=$((count + 1))
  done
  # The same report, paths in the DOS form, every line ending in CR LF.
  ! grep -q $'[^\r]$' "$windows/CHECK.TXT" || fail "brax2keln: $world: a line of CHECK.TXT without CR LF"
  cmp <(tr '\\' / <"$posix/CHECK.TXT") <(tr -d '\r' <"$windows/CHECK.TXT" | tr '\\' /) ||
    fail "brax2keln: $world: CHECK.TXT is not the same report"
  ! grep -q / "$out/migrate-$world/windows/console" || fail "brax2keln: $world: a / in the Windows messages"
  tr -d '\r' <"$out/migrate-$world/windows/console" | tr '\\' / >"$out/migrate-$world/windows.console"
  diff -u "$out/migrate-$world/posix/console" "$out/migrate-$world/windows.console" ||
    fail "brax2keln: $world: console output differs"
  echo "brax2keln migrate, $world world: the same $count files under Wine, and CHECK.TXT with CR LF"
done
