// What migrate does with each output, and how the dry run names it.
#include "plan.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// Runs each case through PlanScript and words the resulting plan both with and without force.
TEST(Plan, WhatBecomesOfAScript) {
  // The edit is in block @A. changed_far alters only @B, so both changes fit together;
  // changed_near alters the very PRINT line that was edited, which gives one conflict.
  const std::string base = Lines({"@A", "PRINT \"a\"", "END", "@B", "PRINT \"b\"", "END"});
  const std::string edited = Lines({"@A", "PRINT \"mine\"", "END", "@B", "PRINT \"b\"", "END"});
  const std::string changed_far = Lines({"@A", "PRINT \"a\"", "END", "@B", "PRINT \"bee\"", "END"});
  const std::string changed_near = Lines({"@A", "PRINT \"ay\"", "END", "@B", "PRINT \"b\"", "END"});
  using O = std::optional<std::string_view>;
  struct Case {
    const char* what;
    // Views into the strings above, which must outlive the table; a temporary given here would
    // dangle.
    O lying;
    Lying by_record;
    O base;
    std::string converted;
    OutputAction action;
    Lying lying_is;
    int conflicts;
    const char* text;        // without --force
    const char* forced;      // with it
  };
  // Where a base is given it overrules by_record: the third case passes kEdited, yet expects
  // kAsWritten because the script equals its base. Without a base by_record stands, as the last
  // three cases show.
  const Case cases[] = {
      {"none lies there", std::nullopt, Lying::kNothing, std::nullopt, base, OutputAction::kCreate,
       Lying::kNothing, 0, "GATE.KSC: create", "GATE.KSC: create"},
      {"the new conversion is what lies there", edited, Lying::kForeign, std::nullopt, edited,
       OutputAction::kKeep, Lying::kForeign, 0, "GATE.KSC: keep", "GATE.KSC: keep"},
      {"not edited since the base", base, Lying::kEdited, base, changed_far, OutputAction::kReplace,
       Lying::kAsWritten, 0, "GATE.KSC: replace", "GATE.KSC: replace"},
      {"edited, and the new conversion leaves it as it was", edited, Lying::kEdited, base, base,
       OutputAction::kKeep, Lying::kEdited, 0, "GATE.KSC: keep", "GATE.KSC: keep"},
      {"edited far from the conversion's change", edited, Lying::kEdited, base, changed_far,
       OutputAction::kMerge, Lying::kEdited, 0, "GATE.KSC: merge cleanly",
       "GATE.KSC: merge cleanly, yours kept in the backup"},
      {"edited where the conversion changed", edited, Lying::kEdited, base, changed_near, OutputAction::kMerge,
       Lying::kEdited, 1, "GATE.KSC: merge with 1 conflict",
       "GATE.KSC: merge with 1 conflict, yours kept in the backup"},
      {"no base, as the record has it", base, Lying::kAsWritten, std::nullopt, changed_far,
       OutputAction::kReplace, Lying::kAsWritten, 0, "GATE.KSC: replace", "GATE.KSC: replace"},
      {"no base, changed since the record", edited, Lying::kEdited, std::nullopt, changed_far,
       OutputAction::kReplace, Lying::kEdited, 0, "GATE.KSC: refused, changed since the last migration",
       "GATE.KSC: replace, yours kept in the backup"},
      {"no base, written by no migration", edited, Lying::kForeign, std::nullopt, changed_far,
       OutputAction::kReplace, Lying::kForeign, 0, "GATE.KSC: refused, written by no migration",
       "GATE.KSC: replace, yours kept in the backup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptOutcome out = PlanScript("GATE.KSC", c.lying, c.by_record, c.base, c.converted);
    EXPECT_EQ(out.plan.action, c.action);
    EXPECT_EQ(out.plan.lying, c.lying_is);
    EXPECT_EQ(out.plan.conflicts, c.conflicts);
    // The plan's count is filled in only for a merge, so this also checks that the other actions
    // come with no conflicts in the result.
    EXPECT_EQ(out.result.conflicts.size(), static_cast<std::size_t>(c.conflicts));
    EXPECT_EQ(PlanText(out.plan, false), c.text);
    EXPECT_EQ(PlanText(out.plan, true), c.forced);
    // A kept script is compared with what lay there, not with the conversion: in the fourth case
    // converted is base, but the edited text must survive. The text of a merge is not compared
    // here.
    if (c.action == OutputAction::kKeep) {
      EXPECT_EQ(out.result.text, *c.lying);
    } else if (c.action != OutputAction::kMerge) {
      EXPECT_EQ(out.result.text, c.converted);
    }
  }
}

TEST(Plan, WhatBecomesOfAnotherOutputByItsHashes) {
  using O = std::optional<std::string>;
  struct Case {
    O lying, recorded;
    OutputAction action;
    bool refused;
  };
  // The new bytes hash to "nn" throughout. In the third case the record says "aa", so the file
  // counts as edited, yet it already equals the new output and is kept without refusal. In the
  // second the record names a file that no longer lies there, which makes a plain create.
  const Case cases[] = {
      {std::nullopt, std::nullopt, OutputAction::kCreate, false},
      {std::nullopt, "aa", OutputAction::kCreate, false},
      {"nn", "aa", OutputAction::kKeep, false},
      {"aa", "aa", OutputAction::kReplace, false},
      {"ee", "aa", OutputAction::kReplace, true},
      {"ee", std::nullopt, OutputAction::kReplace, true},
  };
  for (const Case& c : cases) {
    OutputPlan plan = PlanOutput("KMAP.DAT", c.lying, c.recorded, "nn");
    EXPECT_EQ(plan.action, c.action);
    EXPECT_EQ(plan.Refused(), c.refused);
    // The same flag serves for both since PlanOutput never merges; a merge is backed up without
    // being refused.
    EXPECT_EQ(plan.BackedUp(), c.refused);
  }
  // Built by hand, in the order of the fields, as neither planning function yields kRemove.
  OutputPlan gone{"OLD.KSC", OutputAction::kRemove, Lying::kAsWritten, 0};
  EXPECT_EQ(PlanText(gone, false), "OLD.KSC: remove");
}

}  // namespace
