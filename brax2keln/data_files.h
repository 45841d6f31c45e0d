// The files of the world folder that KSC scripts show or read: DS "*3NAME"
// shows one, OPENR "*3NAME" reads one, EXIST "*3NAME" looks for one, and
// OPENW "*3NAME" writes one while the game runs. migrate copies those the
// BRAX2 folder holds into the KELN folder; a file shown or read that the
// KELN folder lacks is a finding.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "findings.h"
#include "folders.h"

struct DataFileUse {
  std::string name;     // the file, as an upper-case 8.3 name: "INTRO.ANS"
  std::string script;   // the KSC script that names it: "GATE.KSC"
  int line = 0;         // from 1
  std::string command;  // "DS", "OPENR", "EXIST"
  bool needed = false;  // shown or read, not only looked for
};

// The files the scripts name, each once (where it is first named, and
// needed when any use needs it), and the names that scripts write.
class DataFileUses {
 public:
  // One KSC line; lines of TEXT ... ENDTEXT blocks are text, not statements.
  void Line(const std::string& script, int line, std::string_view text);
  void EndScript() { in_text_ = false; }

  const std::map<std::string, DataFileUse>& uses() const { return uses_; }
  bool Written(const std::string& name) const { return written_.count(name) != 0; }

 private:
  std::map<std::string, DataFileUse> uses_;
  std::set<std::string> written_;
  bool in_text_ = false;
};

// A sink that hands its bytes on to next and each complete line, without
// its CR LF, to line.
class LineTap : public ByteSink {
 public:
  using ByteSink::Write;
  LineTap(ByteSink& next, std::function<void(int, std::string_view)> line)
      : next_(next), line_(std::move(line)) {}
  void Write(const char* data, std::size_t n) override;
  void Close() override;
  std::uint64_t Size() const override { return next_.Size(); }

 private:
  ByteSink& next_;
  std::function<void(int, std::string_view)> line_;
  std::string pending_;
  int lines_ = 0;
};

// The uses of every KSC script of the folder, read one at a time.
DataFileUses DataFileUsesOf(const KelnFolder& keln);

// The DATA-MISSING findings: the files shown or read that the KELN folder
// lacks (keln_has), and whether the BRAX2 folder holds them (brax2_has).
std::vector<Finding> MissingDataFiles(const DataFileUses& uses, const std::function<bool(const std::string&)>& keln_has,
                                      const std::function<bool(const std::string&)>& brax2_has);
