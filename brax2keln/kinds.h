// The kinds of finding of the check: each with its code, its severity and
// the text that explains it. `brax2keln explain CODE`, the man page, the
// SARIF rules and the report all take them from this one table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class Severity : std::uint8_t { Error, Warning, Note };

enum class Kind : std::uint8_t {
  // Errors.
  KscMissing,
  JumpUndef,
  CallNoScript,
  CallUndef,
  LabelMerged,
  LabelTwice,
  LabelAsData,
  HotNoScript,
  HotUndef,
  ScreenNoScript,
  ScreenUndef,
  WarpNoScreen,
  WarpOffscreen,
  LoadmapNoScreen,
  IfUnclosed,
  MergeConflict,
  StringSplit,
  LineEnds,
  LineLong,
  LinkOutside,
  // Warnings.
  Hint,
  Untranslated,
  DirectiveCut,
  Removed,
  IfEmpty,
  ValueName,
  CodeUnread,
  NotCp437,
  Cut255,
  HotCut,
  ScreenCut,
  MenuLong,
  MapUnplaced,
  PositionEmpty,
  DataMissing,
  SourceGone,
  // Notes.
  NoEntry,
  Unreached,
  KscEdited,
};

struct KindInfo {
  Kind kind;
  const char* code;      // "HOT-UNDEF"
  Severity severity;
  const char* summary;   // one line: what is found
  const char* meaning;   // what the finding means
  const char* matters;   // why it matters
  const char* mend;      // how to mend it
};

// Every kind, errors first, in the order above.
std::span<const KindInfo> AllKinds();
const KindInfo& InfoOf(Kind kind);
const char* CodeOf(Kind kind);
Severity SeverityOf(Kind kind);
// The kind of a code in any letter case ("hot-undef"), or nullptr.
const KindInfo* KindNamed(std::string_view code);

const char* SeverityName(Severity s);
// "error", "warning" or "note" in any letter case; false for anything else.
bool SeverityNamed(std::string_view name, Severity& out);

// What `brax2keln explain CODE` prints: the code and its severity, the
// summary, then what it means, why it matters and how to mend it, wrapped
// at 78 columns; each line ends in "\n".
std::string ExplainText(const KindInfo& info);
// The kinds as the man page's section lists them, in its roff source.
std::string KindsManSection();
