// The pass over one script: header as comments, comment and empty lines as
// they are, every other line through the statement translator, and the IF
// structures still open closed at the end.
#pragma once

#include <string>

#include "host/file_system.h"
#include "script_state.h"

// Converts s.ScriptIn into s.ScriptOut (both already open).
void RunScriptPass(ScriptState& s);
// Converts the REF file stored under in_path into the KSC file out_path
// (host paths; s.ScriptInName and s.ScriptOutName name them in errors).
// The KSC is replaced only when the whole script is converted: on a
// FileError the file that was there stays as it was.
void ConvertScript(ScriptState& s, FileSystem& fs, const std::string& in_path, const std::string& out_path);
