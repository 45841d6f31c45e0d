// Table-driven checks of the REF constructs: a short script converted in
// memory and compared with its whole KSC text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_script.h"
#include "test_support.h"

// REF statement lines and the KSC lines they must give.
struct ScriptCase {
  std::vector<std::string> ref;
  std::vector<std::string> ksc;
};

// Converts the lines behind a first label "@#T" (so nothing is taken as the
// script's header) and returns what follows the label's own KSC line.
inline std::string ConvertStatements(const std::vector<std::string>& ref,
                                     const std::string& name = "TOWN.REF") {
  MemoryScript m(Lines({"@#T"}) + Lines(ref), name);
  std::string out = m.Convert();
  const std::string label = "#T\r\n";
  if (out.compare(0, label.size(), label) != 0) return "label line missing: " + out;
  return out.substr(label.size());
}

inline std::string CaseTrace(const ScriptCase& c) {
  std::string t;
  for (const std::string& l : c.ref) t += (t.empty() ? "" : " | ") + l;
  return t;
}

inline void ExpectScripts(const std::vector<ScriptCase>& cases, const std::string& name = "TOWN.REF") {
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(CaseTrace(c));
    EXPECT_EQ(ConvertStatements(c.ref, name), Lines(c.ksc));
  }
}
