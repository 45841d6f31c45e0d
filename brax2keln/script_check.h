// The check of one script: its REF script and its KSC script as they lie,
// either of them possibly missing. Findings that only a fresh conversion
// shows (what became of each REF statement) are tied to the KSC lines they
// concern and let go once the designer has mended those lines; the KSC
// script itself is checked as it lies.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "convert.h"
#include "findings.h"
#include "ksc_script.h"
#include "script_trace.h"

// The labels of every KSC script of the KELN folder, for jumps into other
// scripts.
class ScriptsIndex {
 public:
  void Add(const KscScript& k);  // k.name "GATE.KSC"
  bool Holds(const std::string& upper_name) const { return labels_.count(upper_name) != 0; }
  bool Defines(const std::string& upper_name, const std::string& upper_label) const;
  // The labels of the script, or nullptr when the folder holds no such script.
  const std::set<std::string>* LabelsOf(const std::string& upper_name) const;

 private:
  std::map<std::string, std::set<std::string>> labels_;  // by name without ".KSC"
};

// True for the routines of KELN's own library, which no script of the
// folder holds ("BRAX2", "CHOICE").
bool IsLibraryRoutine(std::string_view upper_name);

// What the check of a script needs of the rest of the migration.
struct ScriptContext {
  const ScriptsIndex* scripts = nullptr;   // the KELN folder's scripts
  const std::set<int>* screens = nullptr;  // KELN screen numbers the world's index holds
  ScriptSwitches switches;                 // those the scripts were migrated with
};

// One file of a script as it lies in its folder.
struct ScriptFileView {
  bool present = false;
  std::string disk_name;   // "gate.ref"
  std::string_view bytes;
};

struct ScriptInputs {
  std::string name;  // upper case, without extension: "GATE"
  ScriptFileView ref;
  ScriptFileView ksc;
};

// Every finding of the script, suppressed ones left out, with their
// fingerprints: the REF script's first, then the KSC script's, each by line
// and column.
std::vector<Finding> CheckScript(const ScriptInputs& in, const ScriptContext& context);

// The small checks of a KSC script as it lies, each adding its findings
// (placed on the KSC script named by place) to out.
void CheckReferences(const KscScript& k, const ScriptsIndex& scripts, const FilePlace& place, std::vector<Finding>& out);
void CheckLabelsTwice(const KscScript& k, const FilePlace& place, std::vector<Finding>& out);
void CheckMapsLoaded(const KscScript& k, const std::set<int>& screens, const FilePlace& place, std::vector<Finding>& out);
void CheckIfLines(const KscScript& k, const FilePlace& place, std::vector<Finding>& out);
void CheckLineForms(const KscScript& k, const FilePlace& place, std::vector<Finding>& out);
void CheckOperands(const KscScript& k, const FilePlace& place, std::vector<Finding>& out);
// A computed jump left as a hint, with the labels it may lead to in the
// script its hint names (this one, or the one a chain or call goes into).
void CheckHints(const KscScript& k, const ScriptsIndex& scripts, const FilePlace& place, std::vector<Finding>& out);

// True when a KSC or REF comment ("; brax2keln: ignore CODE ...") on line
// n or on the comment lines right above it names kind.
bool Suppressed(const std::vector<std::string>& lines, int n, Kind kind);
