#!/usr/bin/env bash
# Installs the kit from a built tree into a scratch DESTDIR and runs the
# installed tools: their usage texts and exit codes, one small script
# conversion and a migration of the installed sample world. Where dpkg-deb
# is at hand, the Debian package is built, checked by lintian and unpacked,
# and its tools are run the same way.
#
#   install_check.sh BUILD_DIR CMAKE CPACK TOOL...
set -euo pipefail

build=$1
cmake=$2
cpack=$3
shift 3
tools=("$@")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

fail() {
  echo "install check failed: $*" >&2
  exit 1
}

# The installed tree under root (bin/, share/man/man1/, share/doc/brax2keln/,
# share/brax2keln/hollowmere/).
check_tree() {
  local root=$1
  local f tool
  for tool in "${tools[@]}"; do
    for f in "bin/$tool" "share/man/man1/$tool.1.gz"; do
      [[ -e $root/$f ]] || fail "$root/$f is missing"
    done
    gzip -dc "$root/share/man/man1/$tool.1.gz" | grep -q '^\.TH' || fail "$tool.1.gz is no manual page"
  done
  for f in QUILLON.DOC README.md copyright changelog.gz; do
    [[ -e $root/share/doc/brax2keln/$f ]] || fail "$root/share/doc/brax2keln/$f is missing"
  done
  # The documentation starts with how to migrate.
  [[ $(grep -m1 '^## ' "$root/share/doc/brax2keln/README.md") == "## Converting a world" ]] ||
    fail "the installed README does not start with the migration"

  local rc=0 out
  out=$("$root/bin/quillon") || rc=$?
  [[ $rc -eq 255 ]] || fail "quillon without parameters gave exit code $rc"
  grep -q "^For more help, please see QUILLON.DOC.$" <<<"$out" || fail "quillon usage text"

  local work=$stage/work
  rm -rf "$work"
  mkdir -p "$work"
  printf '; The town\r\n@#start\r\n@do money + 1\r\n@closescript\r\n' >"$work/town.ref"
  out=$(cd "$work" && "$root/bin/quillon" town) || fail "quillon town gave exit code $?"
  grep -q "^Conversion OK.$" <<<"$out" || fail "quillon summary: $out"
  [[ $(cat "$work/TOWN.KSC") == $'; The town\r\n#START\r\n INC \\100\r\n HALT\r' ]] ||
    fail "TOWN.KSC holds: $(od -c "$work/TOWN.KSC")"

  rc=0
  out=$(cd "$work" && "$root/bin/worldhop" </dev/null) || rc=$?
  [[ $rc -eq 1 ]] || fail "worldhop without a world gave exit code $rc"
  grep -q "^WORLD.DAT not found!$" <<<"$out" || fail "worldhop message: $out"

  rc=0
  out=$(cd "$work" && "$root/bin/itemdump") || rc=$?
  [[ $rc -eq 1 ]] || fail "itemdump without ITEMS.DAT gave exit code $rc"
  grep -q "^ITEMS.DAT not found in current directory, aborting.$" <<<"$out" ||
    fail "itemdump message: $out"

  out=$("$root/bin/brax2keln" --version) || fail "brax2keln --version gave exit code $?"
  [[ $out == "brax2keln 1.0 (BRAX2 to KELN migration kit)" ]] || fail "brax2keln version: $out"

  # The sample world migrates where it is installed, which is only read.
  local world=$root/share/brax2keln/hollowmere
  [[ $(ls "$world"/*.REF | wc -l) -eq 12 ]] || fail "the sample world has not its 12 scripts"
  local before
  before=$(cd "$world" && ls -l --time-style=+%s . && cat ./*)
  out=$("$root/bin/brax2keln" migrate "$world" "$work/keln") || fail "migrate of the sample world: $out"
  for f in KWORLD.DAT KMAP.DAT B2ITEMS.TXT INN.KSC CHECK.TXT WORLD.HTML; do
    [[ -s $work/keln/$f ]] || fail "migrate of the sample world wrote no $f"
  done
  [[ $(cd "$world" && ls -l --time-style=+%s . && cat ./*) == "$before" ]] || fail "migrate changed the sample world"

  # The manual is a DOS text: CR LF line ends, at most 80 columns.
  local doc=$root/share/doc/brax2keln/QUILLON.DOC
  [[ $(tr -cd '\n' <"$doc" | wc -c) -eq $(grep -c $'\r$' "$doc") ]] || fail "QUILLON.DOC line ends"
  [[ $(tr -d '\r' <"$doc" | awk 'length > 80' | wc -l) -eq 0 ]] || fail "QUILLON.DOC is wider than 80"
}

prefix=/opt/brax2keln
DESTDIR=$stage/dest "$cmake" --install "$build" --prefix "$prefix" >/dev/null
check_tree "$stage/dest$prefix"

if command -v dpkg-deb >/dev/null; then
  "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$stage/pkg" >/dev/null ||
    fail "cpack could not build the package"
  deb=$(ls "$stage"/pkg/*.deb)
  dpkg-deb -f "$deb" Depends | grep -q libc6 || fail "the package does not depend on libc6"
  dpkg-deb -x "$deb" "$stage/unpacked"
  check_tree "$stage/unpacked/usr"
  # Debian's own check of the package: no error, no warning.
  if command -v lintian >/dev/null; then
    lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>/dev/null || fail "lintian: $(lintian "$deb" 2>&1)"
  else
    fail "lintian is missing (make test-deps installs it)"
  fi
fi
echo "install check passed"
