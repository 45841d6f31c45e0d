// The check of two folders as check, preview and migrate all give it: the
// entries left unread (LINK-OUTSIDE), the outputs of the last migration
// whose sources are gone (SOURCE-GONE), the findings of the check itself,
// and the files the scripts show or read that the KELN folder lacks
// (DATA-MISSING); and what check and preview do before it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "check.h"
#include "folders.h"
#include "host/console.h"
#include "record.h"

// What check and preview learn before they list the folders.
struct CheckStart {
  ScriptSwitches switches;                // those given, else those the record names
  std::optional<MigrationRecord> record;  // of the last migration, when there is a readable one
};
// The folders as given checked (CheckFolders), a run stopped in the KELN
// folder finished or removed (said so in one line), and the record read (a
// damaged one said so, and left aside). Throws InputError, FileError.
CheckStart StartCheck(FileSystem& fs, Console& console, const std::string& command, const std::string& brax2_dir,
                      const std::string& keln_dir, ScriptSwitches given, bool switches_given);
// The SOURCE-GONE findings of the record's outputs.
std::vector<Finding> GoneFindings(FileSystem& fs, const CheckStart& start, const Brax2Folder& brax2,
                                  const KelnFolder& keln);

// The whole check into sink; found are the caller's own findings. keln_has
// tells whether the KELN folder holds a file of that name; by default
// whether keln lists it.
void WholeCheck(Brax2Folder& brax2, KelnFolder& keln, ScriptSwitches switches, const std::vector<Finding>& found,
                std::function<bool(const std::string&)> keln_has, FindingSink& sink);
// The same, the findings in a list.
std::vector<Finding> WholeCheck(Brax2Folder& brax2, KelnFolder& keln, ScriptSwitches switches,
                                const std::vector<Finding>& found = {},
                                std::function<bool(const std::string&)> keln_has = {});
