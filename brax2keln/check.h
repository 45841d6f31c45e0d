// The check of a migration: everything in the BRAX2 inputs and the KELN
// outputs that needs the designer's hand, with the names and numbers to act
// on it.
#pragma once

#include <vector>

#include "convert.h"
#include "findings.h"
#include "folders.h"

// Runs every check; findings come in the order scripts (by name and line),
// screens (in KMAP.DAT order), MAP.DAT records, WORLD.DAT positions. The
// KSC scripts are compared with fresh conversions made with switches.
std::vector<Finding> CheckMigration(const Brax2Folder& brax2, const KelnFolder& keln, ScriptSwitches switches = {});
