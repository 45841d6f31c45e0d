// What a migration does with each output it makes, decided before anything
// is written, so that `migrate --dry-run` tells what migrate then does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "merge.h"

enum class OutputAction : std::uint8_t {
  kCreate,   // there is none yet
  kReplace,  // the new bytes take the place of the old
  kMerge,    // the conversion's changes merged into the designer's edits
  kKeep,     // left as it lies: the new bytes are what lies there
  kRemove,   // an output of the last migration whose source is gone
};

// What lies in the KELN folder under an output's name.
enum class Lying : std::uint8_t {
  kNothing,
  kAsWritten,  // what the last migration wrote (by the record's hash, or its base)
  kEdited,     // a file the last migration wrote, changed since
  kForeign,    // a file no migration wrote
};

struct OutputPlan {
  std::string name;  // "GATE.KSC", "KMAP.DAT"
  OutputAction action = OutputAction::kCreate;
  Lying lying = Lying::kNothing;
  int conflicts = 0;  // of a merge

  bool Designers() const { return lying == Lying::kEdited || lying == Lying::kForeign; }
  // A replacement of the designer's file, which migrate refuses without
  // --force; a merge keeps the designer's lines and needs none.
  bool Refused() const { return Designers() && action == OutputAction::kReplace; }
  // What --force keeps in the backup folder: the designer's file replaced
  // or merged away.
  bool BackedUp() const { return Designers() && (action == OutputAction::kReplace || action == OutputAction::kMerge); }
};

// "GATE.KSC: create", "INN.KSC: merge cleanly", "WELL.KSC: merge with 2
// conflicts", "KMAP.DAT: refused, changed since the last migration"; with
// force, what is refused without it is "replace, yours kept in the backup".
std::string PlanText(const OutputPlan& plan, bool force);

// What lies under an output's name, by hashes of bytes: lying, of the file
// in the KELN folder, if any; recorded, of what the last migration wrote
// there, if it wrote one.
Lying LyingByRecord(const std::optional<std::string>& lying, const std::optional<std::string>& recorded);

// What becomes of a KSC script, and the bytes it is left with. lying: the
// script in the KELN folder, if any, and by_record what it is by the
// record; base: what the last migration converted it to, if it kept that;
// converted: the new conversion.
struct ScriptOutcome {
  OutputPlan plan;
  MergeResult result;  // the script as it is left: the merge, or converted
};
ScriptOutcome PlanScript(std::string name, std::optional<std::string_view> lying, Lying by_record,
                         std::optional<std::string_view> base, std::string_view converted);

// What becomes of any other output, by the hashes of its bytes (as
// LyingByRecord takes them) and made, of the new bytes.
OutputPlan PlanOutput(std::string name, const std::optional<std::string>& lying,
                      const std::optional<std::string>& recorded, const std::string& made);
