#!/usr/bin/env bash
# The zip a designer unpacks on Windows: the four programs, QUILLON.DOC
# and README.TXT, each text with CR LF line ends.
#
#   package.sh WINDOWS_BUILD_DIR VERSION
set -euo pipefail
if [[ $# -ne 2 ]]; then
  echo "Usage: package.sh WINDOWS_BUILD_DIR VERSION" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
win=$(cd "$1" && pwd)
zip_file=$win/brax2keln-$2-windows.zip
stage=$win/package/brax2keln
rm -rf "$win/package" "$zip_file"
mkdir -p "$stage"
for tool in brax2keln quillon worldhop itemdump; do
  x86_64-w64-mingw32-strip -o "$stage/$tool.exe" "$win/bin/$tool.exe"
done
cp "$root/QUILLON.DOC" "$stage/QUILLON.DOC"
# README.TXT is kept with LF line ends in the repository.
sed 's/$/\r/' "$root/windows/README.TXT" >"$stage/README.TXT"
(cd "$win/package" && zip -q -X -r "$zip_file" brax2keln)
echo "Package: $zip_file"
