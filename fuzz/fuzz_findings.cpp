// One REF script and one KSC script through brax2keln's check of a script:
// the bytes before a NUL are the REF script, those after it the KSC script
// as the designer left it; without a NUL the KSC script is the REF's fresh
// conversion. Every finding must name a line its file holds, and the
// reports of them must be whole.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "convert.h"
#include "ksc_script.h"
#include "script_check.h"

namespace {

int LinesOf(const std::string& bytes) {
  int n = 0;
  for (char c : bytes) n += c == '\n' || c == '\r';
  return n + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string ref = input.substr(0, nul);
  const std::string ksc = nul == std::string::npos ? ConvertScriptBytes("TOWN.REF", ref, {}) : input.substr(nul + 1);

  ScriptsIndex scripts;
  scripts.Add(ReadKscScript("TOWN.KSC", ksc));
  const std::set<int> screens = {4881};
  ScriptContext context{&scripts, &screens, {}};
  ScriptInputs in{"TOWN", {true, "town.ref", ref}, {true, "Town.ksc", ksc}};
  const int ref_lines = LinesOf(ref);
  const int ksc_lines = LinesOf(ksc);
  for (const Finding& f : CheckScript(in, context)) {
    for (const FilePlace* p : {&f.at, &f.source}) {
      if (p->file.empty()) continue;
      const int lines = p->side == Side::Brax2 ? ref_lines : ksc_lines;
      if (p->line < 0 || p->line > lines || p->column < 0) __builtin_trap();
    }
    if (f.fingerprint == 0 || f.message.empty()) __builtin_trap();
  }
  return 0;
}
