#!/usr/bin/env bash
# The Windows tests: the unit tests of the Windows build (the console's
# own in Wine's console on a pseudo-terminal) and the end-to-end cases,
# run as Windows programs under Wine, then the sample world converted by
# both builds and compared, and the zip unpacked and its programs run. One Wine server, in a prefix of the
# Windows build's own, serves the whole run.
#
#   run.sh BUILD_DIR WINDOWS_BUILD_DIR
set -euo pipefail
if [[ $# -ne 2 ]]; then
  echo "Usage: run.sh BUILD_DIR WINDOWS_BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
win=$(cd "$2" && pwd)
started=$SECONDS

export WINEPREFIX=$win/wine
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs: the tools need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  wineboot --init >/dev/null 2>&1
fi
# The server stays up between the programs and ends 5 seconds after the
# last one; waiting for it at the end leaves no process behind.
wineserver -p5 2>/dev/null || true  # or one already serves this prefix
trap 'wineserver -w' EXIT

# Every end-to-end case runs against the Windows tools too, but for those
# about what only POSIX hosts have. Expectations take the form in which the
# tools show paths (Shown, and InReport for brax2keln's), the host's reason
# only where POSIX wording is asked for, and Windows console output must be
# code page 437 with CR LF line ends.
posix_only=(
  # Job control, SIGTSTP, SIGTERM and SIGHUP, and the terminal's own modes
  # (termios) and ANSI sequences, which Wine's console stands in for: the
  # Windows console is tested itself (console_tests).
  'WorldhopPty.CtrlZGivesTheShellItsModeAndTheJobGetsRawBack'
  'WorldhopPty.StopSignalGivesTheModeBackAndResumesRaw'
  'WorldhopPty.SignalsPutTheTerminalBack'
  'WorldhopPty.ProgressLineIsClearedAtTheEnd'
  'FaultsWorldhop.SignalInTheMiddleOfTheMapsRestoresTheTerminal'
  'CommandLine.WorldhopHonoursNoColorAndDumbTerminals'
  'CommandLine.DumbTerminalShowsTheQuestionOnce'
  # Keys typed before the program starts: Wine's console takes them from
  # the terminal only later, so type-ahead cannot be set up under Wine.
  'ReplaceWorldhop.KeysTypedAheadDoNotStopTheConversion'
  # FIFOs, immutable files, permission bits, names alike but for their
  # letter case, a removed working folder and paths beyond PATH_MAX.
  'ReplaceQuillon.FifoAsKscIsRefusedWithoutWaiting'
  'ReplaceWorldhop.ImmutableKmapLeavesTheOldWorld'
  'FaultsAll.ReadOnlyDirectoriesRefuseTheOutputs'
  'ReplaceQuillon.NamesakesInTwoLetterCasesAreEachConvertedOnceOrSkipped'
  'Quillon.RemovedWorkingDirectoryIsARuntimeError'
  'ReplaceWorldhop.WorksBelowTheHostsPathLimit'
  # Terminal colours, NO_COLOR and TERM=dumb: the Windows console is sent
  # no colours.
  'Brax2kelnCheck.ColourOnlyOnATerminalThatWantsIt'
  # Links that lead out of a folder: Wine shows a Windows program the file
  # a POSIX link leads to, and makes no Windows links of its own.
  'MigrateFolders.LinksLeadingOutOfTheBrax2FolderAreNotRead'
  # A migration (or worldhop) stopped by strace at a system call: a Windows
  # program's moves are made by the Wine server, another process. A full
  # disk and Ctrl-C are tried under Wine too.
  'InterruptedMigration.TheNextRunSeesTheOldMigrationOrTheNewOneWhole'
  'InterruptedMigration.AFailedMoveLeavesTheOldMigration'
  'InterruptedMigration.WorldhopStoppedBetweenItsTwoFilesIsFinishedByTheNextWorldhop'
  # Not POSIX's, but the browser's: it runs on this host, and the page of
  # brax2keln.exe is the Linux build's page byte for byte (sample_world.sh),
  # so the tests of the browser's drawing alone run on the Linux build's
  # page only; the other page tests read pages the Windows build wrote.
  'WorldPage.TheCellsShowInTheirColoursAndBoxLinesJoinFromRowToRow'
  'WorldPage.AWarpClickedLandsWithTheArrivalScreenInViewAndBackReturns'
)
filter="-$(IFS=:; echo "${posix_only[*]}")"

echo "==> Windows unit tests under Wine"
(cd "$win" && ctest --output-on-failure -j "${JOBS:-4}")

echo "==> End-to-end tests of the Windows tools under Wine"
# In as many shards as jobs, side by side, as ctest runs the POSIX cases.
shards=${JOBS:-4}
pids=()
for ((i = 0; i < shards; i++)); do
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i KIT_WINDOWS_BIN_DIR=$win/bin \
    "$build/tests/e2e_tests" --gtest_brief=1 --gtest_filter="$filter" >"$win/e2e-shard-$i.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    grep -h '^\[  PASSED  \]' "$win/e2e-shard-$i.log" | sed "s/^/shard $i: /"
  else
    cat "$win/e2e-shard-$i.log"
    failed=1
  fi
done
[[ $failed -eq 0 ]] || { echo "end-to-end cases failed under Wine" >&2; exit 1; }

echo "==> The sample world by both builds"
"$(dirname "$0")/sample_world.sh" "$build" "$win" "$win/sample_world"

echo "==> The zip, unpacked as a designer would"
"$(dirname "$0")/package.sh" "$win" test >/dev/null
unpacked=$win/package_test
rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && unzip -q "$win/brax2keln-test-windows.zip")
kit=$unpacked/brax2keln
printf 'A test\r\n@#START\r\n@show\r\nHello\r\n@#DONE\r\n' >"$unpacked/TEST.REF"
(cd "$unpacked" && wine "$kit/quillon.exe" test </dev/null >"$unpacked/console" 2>&1) ||
  { cat "$unpacked/console"; echo "the packaged quillon.exe failed" >&2; exit 1; }
grep -q "Conversion OK." "$unpacked/console" || { echo "the packaged quillon.exe said no OK" >&2; exit 1; }
[[ -s $unpacked/TEST.KSC ]] || { echo "the packaged quillon.exe wrote no TEST.KSC" >&2; exit 1; }
for tool in worldhop itemdump; do
  (cd "$unpacked" && wine "$kit/$tool.exe" </dev/null >/dev/null 2>&1) && rc=0 || rc=$?
  [[ $rc -eq 1 ]] || { echo "the packaged $tool.exe ended with $rc, not 1, in a folder without a world" >&2; exit 1; }
done
(cd "$unpacked" && wine "$kit/brax2keln.exe" check . keln </dev/null >/dev/null 2>&1) && rc=0 || rc=$?
[[ $rc -eq 2 ]] || { echo "the packaged brax2keln.exe ended with $rc, not 2, in a folder without a world" >&2; exit 1; }
rm -rf "$unpacked" "$win/brax2keln-test-windows.zip" "$win/package"
echo "zip: the four programs run from the unpacked folder"

echo "Windows tests: $((SECONDS - started)) s"
