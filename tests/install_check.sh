#!/usr/bin/env bash
# Installs the kit from a built tree into a scratch DESTDIR and runs the
# installed tools: their usage texts and exit codes, and one small script
# conversion. Where dpkg-deb is at hand, the Debian package is built and
# unpacked, and its tools are run the same way.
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

# The installed tree under root (bin/, share/man/man1/, share/doc/brax2keln/).
check_tree() {
  local root=$1
  local f tool
  for tool in "${tools[@]}"; do
    for f in "bin/$tool" "share/man/man1/$tool.1"; do
      [[ -e $root/$f ]] || fail "$root/$f is missing"
    done
  done
  for f in share/doc/brax2keln/QUILLON.DOC share/doc/brax2keln/README.md; do
    [[ -e $root/$f ]] || fail "$root/$f is missing"
  done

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
fi
echo "install check passed"
