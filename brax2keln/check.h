// The check of a migration: everything in the BRAX2 inputs and the KELN
// outputs that needs the designer's hand, with the names and numbers to act
// on it.
#pragma once

#include <vector>

#include "convert.h"
#include "findings.h"
#include "folders.h"

// Takes the findings of a check one by one, in their order.
class FindingSink {
 public:
  virtual ~FindingSink() = default;
  virtual void Add(Finding f) = 0;
};

// Runs every check: the scripts by name (each REF script and its KSC
// script, their findings by line), then the screens in KMAP.DAT order, the
// MAP.DAT records and the WORLD.DAT positions. The KSC scripts are compared
// with fresh conversions made with switches. Each script is checked and
// handed on before the next is looked at.
void CheckMigration(const Brax2Folder& brax2, const KelnFolder& keln, ScriptSwitches switches, FindingSink& sink);
// The same, the findings in a list.
std::vector<Finding> CheckMigration(const Brax2Folder& brax2, const KelnFolder& keln, ScriptSwitches switches = {});
