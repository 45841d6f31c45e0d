// Runs the script converter in memory for the unit tests, the fuzz targets
// and the benchmarks.
#pragma once

#include <string>

#include "host/host_fs.h"
#include "host/text_file.h"
#include "script_pass.h"
#include "script_state.h"
#include "statement.h"

// A ScriptState wired to an in-memory REF input and KSC output.
struct MemoryScript {
  explicit MemoryScript(std::string ref, std::string name = "TOWN.REF") : MemoryScript(std::move(ref), std::move(name), sink) {}
  // The KSC output goes to out in place of the kept bytes.
  MemoryScript(std::string ref, std::string name, ByteSink& out) : source(std::move(ref)), reader(source), writer(out) {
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
    writer.Flush();
    return sink.data();
  }
  // What was written so far.
  const std::string& out() {
    writer.Flush();
    return sink.data();
  }

  StringSource source;
  StringSink sink;
  TextReader reader;
  TextWriter writer;
  ScriptState s;
};
