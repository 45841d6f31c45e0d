/*
 * Weighs what lies in the KELN folder against what the last migration left there and what the new
 * conversion makes, and picks an action. PlanScript compares the texts themselves and can merge;
 * PlanOutput has only hashes, so it can only create, keep or replace. Neither sets kRemove.
 * Whether the run is forced has no part in the choice: PlanText alone takes the flag, and rewords
 * the plan by it.
 */
#include "plan.h"

std::string PlanText(const OutputPlan& plan, bool force) {
  std::string what;
  switch (plan.action) {
    case OutputAction::kCreate: what = "create"; break;
    case OutputAction::kReplace: what = "replace"; break;
    case OutputAction::kMerge:
      what = plan.conflicts == 0 ? "merge cleanly"
                                 : "merge with " + std::to_string(plan.conflicts) + " conflict" +
                                       (plan.conflicts == 1 ? "" : "s");
      break;
    case OutputAction::kKeep: what = "keep"; break;
    case OutputAction::kRemove: what = "remove"; break;
  }
  // A refusal takes the place of the action's word, while a backup is added after it. Refused()
  // implies BackedUp(), so a forced replacement falls through to the second branch.
  if (plan.Refused() && !force) {
    what = plan.lying == Lying::kEdited ? "refused, changed since the last migration"
                                        : "refused, written by no migration";
  } else if (plan.BackedUp() && force) {
    what += ", yours kept in the backup";
  }
  return plan.name + ": " + what;
}

Lying LyingByRecord(const std::optional<std::string>& lying, const std::optional<std::string>& recorded) {
  if (!lying) return Lying::kNothing;
  if (!recorded) return Lying::kForeign;
  return *lying == *recorded ? Lying::kAsWritten : Lying::kEdited;
}

ScriptOutcome PlanScript(std::string name, std::optional<std::string_view> lying, Lying by_record,
                         std::optional<std::string_view> base, std::string_view converted) {
  ScriptOutcome out;
  out.plan.name = std::move(name);
  out.plan.lying = lying ? by_record : Lying::kNothing;
  if (!lying) {
    out.result.text = converted;
    return out;
  }
  if (base) {
    // With a base the designer's edits are known line by line, whatever the
    // record says.
    out.plan.lying = *lying == *base ? Lying::kAsWritten : Lying::kEdited;
    out.result = MergeLines(*base, *lying, converted);
  } else {
    out.result.text = converted;
  }
  // Tested before the rest, so that edits the merge leaves untouched count as kept, with no
  // backup.
  if (out.result.text == *lying) {
    out.plan.action = OutputAction::kKeep;
  } else if (out.plan.lying == Lying::kAsWritten || !base) {
    // Without a base an edited or foreign script lands here too, and Refused() then holds.
    out.plan.action = OutputAction::kReplace;
  } else {
    out.plan.action = OutputAction::kMerge;
    out.plan.conflicts = static_cast<int>(out.result.conflicts.size());
  }
  return out;
}

OutputPlan PlanOutput(std::string name, const std::optional<std::string>& lying,
                      const std::optional<std::string>& recorded, const std::string& made) {
  OutputPlan plan;
  plan.name = std::move(name);
  plan.lying = LyingByRecord(lying, recorded);
  if (!lying) plan.action = OutputAction::kCreate;
  else if (*lying == made) plan.action = OutputAction::kKeep;
  else plan.action = OutputAction::kReplace;
  return plan;
}
