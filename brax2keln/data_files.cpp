/*
 * Scans KSC lines for commands that name a file as "*3NAME" and gathers which files the scripts
 * need, look for or write. DataFileUsesOf feeds the lines of each script in turn and ends each
 * with EndScript, so an unclosed TEXT block cannot swallow the next script. MissingDataFiles then
 * makes findings of the needed names. LineTap splits a byte stream into lines while passing it on,
 * for a caller that wants the lines as they are written.
 */
#include "data_files.h"

#include "basics/dos_names.h"
#include "host/text_file.h"

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

void DataFileUses::Line(const std::string& script, int line, std::string_view text) {
  std::string_view statement = Trimmed(text);
  if (in_text_) {
    in_text_ = statement != "ENDTEXT";
    return;
  }
  if (statement == "TEXT") {
    in_text_ = true;
    return;
  }
  for (const char* command : {"DS", "OPENR", "EXIST", "OPENW"}) {
    std::string pattern = std::string(command) + " \"*3";
    // One line can hold several uses, so the search goes on one character past each hit, whether
    // that hit counted or not.
    for (std::size_t at = text.find(pattern); at != std::string_view::npos; at = text.find(pattern, at + 1)) {
      // A whole word: at the start of a statement, not inside another word.
      if (at != 0 && text[at - 1] != ' ' && text[at - 1] != ':') continue;
      std::size_t from = at + pattern.size();
      std::size_t end = text.find('"', from);
      if (end == std::string_view::npos) continue;
      std::string_view name = text.substr(from, end - from);
      // Only a plain name: one made at run time from a variable, or one
      // with a folder, is not a file of the world folder to copy.
      if (!IsValidDosName(name)) continue;
      std::string upper = UpperAscii(name);
      if (std::string_view(command) == "OPENW") {
        written_.insert(upper);
        continue;
      }
      bool needed = std::string_view(command) != "EXIST";
      auto [it, fresh] = uses_.emplace(upper, DataFileUse{upper, script, line, command, needed});
      if (!fresh && needed && !it->second.needed) it->second = DataFileUse{upper, script, line, command, needed};
    }
  }
}

void LineTap::Write(const char* data, std::size_t n) {
  next_.Write(data, n);
  std::string_view in(data, n);
  while (!in.empty()) {
    std::size_t end = in.find('\n');
    if (end == std::string_view::npos) {
      // A tail without a line feed waits for the next Write: "AB" and then "C\n" arrive once, as
      // "ABC".
      pending_.append(in);
      return;
    }
    pending_.append(in.substr(0, end));
    in.remove_prefix(end + 1);
    // Taken off the joined line, so a CR LF split between two writes loses its CR too.
    if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
    line_(++lines_, pending_);
    pending_.clear();
  }
}

void LineTap::Close() {
  if (!pending_.empty()) line_(++lines_, pending_);
  pending_.clear();
  next_.Close();
}

DataFileUses DataFileUsesOf(const KelnFolder& keln) {
  DataFileUses uses;
  for (const ListedFile& ksc : keln.scripts) {
    std::unique_ptr<ByteSource> in = keln.Open(ksc);
    TextReader reader(*in);
    int n = 0;
    while (!reader.AtEnd()) uses.Line(ksc.name, ++n, reader.ReadLine().view());
    uses.EndScript();
  }
  return uses;
}

std::vector<Finding> MissingDataFiles(const DataFileUses& uses, const std::function<bool(const std::string&)>& keln_has,
                                      const std::function<bool(const std::string&)>& brax2_has) {
  std::vector<Finding> out;
  for (const auto& [name, use] : uses.uses()) {
    // Needs the uses of all scripts, since a file read in one script may be written by a later
    // one.
    if (!use.needed || uses.Written(name) || keln_has(name)) continue;
    Finding f;
    f.kind = Kind::DataMissing;
    f.at.side = Side::Keln;
    f.at.file = use.script;
    f.at.line = use.line;
    f.message = use.command + " \"*3" + name + "\": the KELN folder holds no " + name +
                (brax2_has(name) ? "; the BRAX2 folder does, and migrate copies it" : ", nor does the BRAX2 folder");
    out.push_back(std::move(f));
  }
  return out;
}
