#include "whole_check.h"

#include "data_files.h"

std::vector<Finding> WholeCheck(Brax2Folder& brax2, KelnFolder& keln, ScriptSwitches switches,
                                std::vector<Finding> found, std::function<bool(const std::string&)> keln_has) {
  if (!keln_has) keln_has = [&keln](const std::string& name) { return keln.Find(name).has_value(); };
  std::vector<Finding> data = MissingDataFiles(DataFileUsesOf(keln), keln_has,
                                               [&brax2](const std::string& name) { return brax2.Find(name).has_value(); });
  std::vector<Finding> checked = CheckMigration(brax2, keln, switches);
  std::vector<Finding> out = brax2.findings;
  out.insert(out.end(), keln.findings.begin(), keln.findings.end());
  out.insert(out.end(), found.begin(), found.end());
  out.insert(out.end(), checked.begin(), checked.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}
