#!/usr/bin/env bash
# Runs a Windows program under Wine in a console: Wine gives a program its
# console only on a terminal, so the program runs on a pseudo-terminal
# (util-linux's script), with its own output to a file shown afterwards.
#
#   in_console.sh PROGRAM [ARG...]
set -euo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
printf -v command '%q ' wine "$@"
rc=0
script -qefc "$command >$log 2>&1" /dev/null >/dev/null </dev/null || rc=$?
tr -d '\r' <"$log"
exit "$rc"
