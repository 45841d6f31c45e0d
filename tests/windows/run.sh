#!/usr/bin/env bash
# The Windows tests: the unit tests of the Windows build and the end-to-end
# cases that behave alike on both hosts, run as Windows programs under
# Wine, then the sample world converted by both builds and compared. One
# Wine server, in a prefix of the Windows build's own, serves the whole run.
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

# End-to-end cases whose output is the same on both hosts. Left out: the
# pseudo-terminal tests; signals, links and removed working folders, which
# are POSIX matters; and the cases whose messages show paths, which the
# Windows tools show in DOS form (the sample world below compares those).
e2e_cases=(
  Quillon.UsageWithoutParameters
  Quillon.OneFileLeavesProgressLineToSummary
  Quillon.SeveralFilesInNameOrderWithSizes
  Quillon.SwitchesAnywhere
  Quillon.PatternWithDirectoryWritesBesideTheScripts
  Quillon.LetterCaseOfExistingFilesIsKept
  Quillon.OtherExtensionNeverOverwritesTheInput
  Quillon.FailedCreateStopsTheRun
  Quillon.FailedWriteReportsError101
  QuillonConstructs.MixedScriptsConvertByteForByte
  QuillonConstructs.BrokenInputEnds
  FaultsQuillon.FailureInTheMiddleOfManyScriptsKeepsWhatWasDone
  FaultsQuillon.InputsThatAreDirectoriesAreNotScripts
  FaultsQuillon.BrokenAndHostileScriptsConvertWithoutLoss
  FaultsQuillon.ScriptEndingInsideEveryKindOfBlock
  FaultsWorldhop.BrokenInputsConvertAndStayConsistent
  FaultsItemdump.BrokenItemFilesAndOutputsInTheWay
  Itemdump.WritesTheListOfKnownItemsByteForByte
  Itemdump.FindsNamesInAnyCaseAndReplacesTheOldList
  Itemdump.MissingItemsFileLeavesTheListAlone
  Itemdump.ShortItemsFileIsListedWithZerosAndNamed
  Itemdump.FailedWriteIsReportedNotDone
  Itemdump.UnreadableItemsFileWritesNoList
)
filter=$(IFS=:; echo "${e2e_cases[*]}")

echo "==> Windows unit tests under Wine"
(cd "$win" && ctest --output-on-failure -j "${JOBS:-4}")

echo "==> End-to-end tests of the Windows tools under Wine"
KIT_WINDOWS_BIN_DIR=$win/bin "$build/tests/e2e_tests" --gtest_brief=1 --gtest_filter="$filter"

echo "==> The sample world by both builds"
"$(dirname "$0")/sample_world.sh" "$build" "$win" "$win/sample_world"

echo "Windows tests: $((SECONDS - started)) s"
