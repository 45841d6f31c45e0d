#!/usr/bin/env bash
# What the Windows build and its tests need from Debian: the mingw-w64 cross
# compiler, the header-only diff library dtl, GoogleTest's sources, Wine,
# zip and iconv. Installs what is missing when run as root (apt-get);
# otherwise names the command to run.
set -euo pipefail
missing=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || missing+=(g++-mingw-w64-x86-64)
[[ -f /usr/include/dtl/dtl.hpp ]] || missing+=(libdtl-dev)
[[ -f /usr/src/googletest/CMakeLists.txt ]] || missing+=(googletest)
command -v wine >/dev/null 2>&1 || missing+=(wine)
command -v wine64 >/dev/null 2>&1 || [[ -x /usr/lib/wine/wine64 ]] || missing+=(wine64)
command -v zip >/dev/null 2>&1 || missing+=(zip)
command -v iconv >/dev/null 2>&1 || missing+=(libc-bin)
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null 2>&1; then
  echo "windows: installing ${missing[*]}"
  apt-get -o DPkg::Lock::Timeout=900 install -y "${missing[@]}" ||
    { apt-get update && apt-get -o DPkg::Lock::Timeout=900 install -y "${missing[@]}"; }
else
  echo "windows: the Windows build needs ${missing[*]}; install them with" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
