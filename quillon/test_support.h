// Runs the script converter in memory for the unit tests.
#pragma once

#include <string>

#include "host_fs.h"
#include "script_pass.h"
#include "script_state.h"
#include "statement.h"
#include "text_file.h"

// A ScriptState wired to an in-memory REF input and KSC output.
struct MemoryScript {
  explicit MemoryScript(std::string ref, std::string name = "TOWN.REF")
      : source(std::move(ref)), reader(source), writer(sink) {
    s.ScriptInName = std::move(name);
    s.ScriptOutName = "OUT.KSC";
    s.ScriptIn = &reader;
    s.ScriptOut = &writer;
  }
  // Converts the whole input and returns the KSC bytes.
  std::string Convert() {
    RunScriptPass(s);
    return sink.data();
  }
  // Translates one statement line and returns what was written so far.
  std::string Translate(const std::string& line) {
    Text t(line);
    TranslateStatement(s, t);
    return sink.data();
  }
  const std::string& out() const { return sink.data(); }

  StringSource source;
  StringSink sink;
  TextReader reader;
  TextWriter writer;
  ScriptState s;
};

// Joins lines, each closed by CR LF, as a KSC or REF file holds them.
inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view l : lines) {
    out.append(l);
    out.append("\r\n");
  }
  return out;
}
