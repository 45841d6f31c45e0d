#include "program.h"

#include <cstdint>
#include <cstdio>

#include "console.h"
#include "host_fs.h"
#include "script_pass.h"
#include "script_state.h"
#include "text_ops.h"

namespace {

constexpr char kProgressDot = static_cast<char>(0xFA);

void WriteBanner() {
  ConsoleWriteLine();
  ConsoleWriteLine("QUILLON.EXE  --  Converts REF scripts to KSC scripts.");
  ConsoleWriteLine("Version 1. Part of the BRAX2 to KELN migration kit.");
  ConsoleWriteLine();
}

void WriteUsage() {
  ConsoleWriteLine("Usage: QUILLON <input file> [/T] [/N]");
  ConsoleWriteLine();
  ConsoleWriteLine(" <input file> = REF script (default extension is .REF).");
  ConsoleWriteLine("         [/N] = Don't indent IF structures.");
  ConsoleWriteLine("         [/T] = Don't trim long label names to less than 8 characters.");
  ConsoleWriteLine();
  ConsoleWriteLine(" QUILLON accepts wildcards for multiple compilations.");
  ConsoleWriteLine("    eg.  QUILLON.EXE *.*   (convert all files in current directory)");
  ConsoleWriteLine();
  ConsoleWriteLine("For more help, please see QUILLON.DOC.");
}

// The size shown in the progress line: bytes up to 1,024, whole kb above.
Text SizeTextOf(std::uint32_t size) {
  if (size > 1024) return FormatThousands(size / 1024) + " kb";
  return FormatThousands(size) + " bytes";
}

// A three-digit DOS error number, as the old runtime printed it.
std::string ErrorNumber(int code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", code);
  return buf;
}

// Replaces ".REF" by ".KSC" in the name; a name with another extension (or
// none) gets ".KSC" in place of it, so the output never is the input.
Text OutputNameFor(Text name) {
  ReplaceAll(name, ".REF", ".KSC");
  PathParts parts = SplitPath(name.view());
  if (!(parts.ext == ".KSC")) name = parts.name + ".KSC";
  return name;
}

// Where a runtime error happened: the file it concerns, else the program.
std::string ErrorLocation(const FileError& e) {
  Text name = FileNameOf(e.path);
  return name.empty() || name == "." ? std::string("QUILLON") : name.str();
}

int ReportRuntimeError(const FileError& e) {
  ConsoleWriteLine("Runtime error " + ErrorNumber(e.code) + " at " + ErrorLocation(e) + ".");
  ConsoleError("quillon: " + e.path + ": " + e.what());
  return e.code;
}

}  // namespace

InputPatternParts ParseInputPattern(const std::string& parameter) {
  PathParts parts = SplitPath(HostPathOf(parameter));
  Text ext = UpCaseText(parts.ext);
  if (ext.empty() || ext == ".*") ext = ".REF";
  InputPatternParts out;
  out.InputPattern = UpCaseText(parts.name) + ext;
  out.InputDir = parts.dir;
  return out;
}

int RunQuillon(const std::vector<std::string>& params) {
  WriteBanner();
  if (params.empty()) {
    WriteUsage();
    return 255;
  }

  ScriptState s;
  for (const std::string& p : params) {
    Text upper = UpCaseText(Text(p));
    if (upper == "/N") s.NoIndent = true;
    if (upper == "/T") s.TrimLabels = false;
  }

  InputPatternParts pattern = ParseInputPattern(params[0]);
  // A pattern naming all files or the KSC files selects the REF files.
  ReplaceAll(pattern.InputPattern, ".*", ".REF");
  ReplaceAll(pattern.InputPattern, ".KSC", ".REF");

  std::vector<FoundFile> found;
  std::string cwd;
  try {
    found = FindFiles(pattern.InputDir, pattern.InputPattern);
    cwd = CurrentDir();
  } catch (const FileError& e) {
    return ReportRuntimeError(e);
  }
  std::uint32_t file_count = 0;

  for (std::size_t i = 0; i < found.size(); ++i) {
    const FoundFile& file = found[i];
    Text in_name = file.name;
    ReplaceAll(in_name, ".KSC", ".REF");
    Text out_name = OutputNameFor(file.name);
    s.ScriptInName = RelativePath(pattern.InputDir + in_name.str(), cwd);
    s.ScriptOutName = RelativePath(pattern.InputDir + out_name.str(), cwd);

    ConsoleWrite(std::string(1, kProgressDot) + " Converting " + file.name.str());
    try {
      ConvertScript(s);
    } catch (const FileError& e) {
      return ReportRuntimeError(e);
    }
    ++file_count;
    Text size_text = SizeTextOf(file.size);
    bool more = i + 1 < found.size();
    if (more || file_count > 1) {
      ConsoleWriteLine(" -> " + FileNameOf(s.ScriptOutName).str() + " (" + size_text.str() + ")");
    }
  }

  if (file_count > 0) {
    ConsoleWriteLine();
    std::string summary = "Conversion OK.";
    if (file_count > 1) summary += " Created " + std::to_string(file_count) + " KSX files.";
    ConsoleWriteLine(summary);
  } else {
    ConsoleWriteLine(pattern.InputDir + pattern.InputPattern.str() + " not found.");
  }
  return 0;
}
