#include "program.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "basics/path_rules.h"
#include "basics/text_ops.h"
#include "host/console.h"
#include "host/file_system.h"
#include "host/info_options.h"
#include "script_pass.h"
#include "script_state.h"

namespace {

constexpr char kProgressDot = static_cast<char>(0xFA);

void WriteBanner(Console& console) {
  console.WriteLine();
  console.WriteLine("QUILLON.EXE  --  Converts REF scripts to KSC scripts.");
  console.WriteLine("Version 1. Part of the BRAX2 to KELN migration kit.");
  console.WriteLine();
}

void WriteUsage(Console& console) {
  console.WriteLine("Usage: QUILLON <input file> [/T] [/N]");
  console.WriteLine();
  console.WriteLine(" <input file> = REF script (default extension is .REF).");
  console.WriteLine("         [/N] = Don't indent IF structures.");
  console.WriteLine("         [/T] = Don't trim long label names to less than 8 characters.");
  console.WriteLine();
  console.WriteLine(" QUILLON accepts wildcards for multiple compilations.");
  console.WriteLine("    eg.  QUILLON.EXE *.*   (convert all files in current directory)");
  console.WriteLine();
  console.WriteLine("For more help, please see QUILLON.DOC.");
}

// The size shown in the progress line: bytes up to 1,024, whole kb above.
Text SizeTextOf(std::uint64_t size) {
  if (size > 1024) return FormatThousands(static_cast<std::int64_t>(size / 1024)) + " kb";
  return FormatThousands(static_cast<std::int64_t>(size)) + " bytes";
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
  if (parts.ext != ".KSC") name = parts.name + ".KSC";
  return name;
}

// Where a runtime error happened: the file it concerns, else the program.
std::string ErrorLocation(const FileError& e) {
  Text name = FileNameOf(e.path);
  return name.empty() || name == "." ? std::string("QUILLON") : name.str();
}

int ReportRuntimeError(const FileError& e, Console& console) {
  console.Write("Runtime error " + ErrorNumber(e.code) + " at ");
  console.WriteHost(ErrorLocation(e));
  console.WriteLine(".");
  console.Error("quillon: " + e.path + ": " + e.what());
  return e.code;
}

bool IsSwitch(const std::string& param) {
  Text upper = UpCaseText(Text(param));
  return upper == "/N" || upper == "/T";
}

// One file to convert, found by one of the patterns. Its folder and the
// folder's name as typed are those of the listing it came from.
struct Job {
  const Folder* folder;
  const std::string* dir;  // the pattern's directory part, as typed
  FoundFile file;
};

// The files that the patterns match, in the order of the patterns and of
// each pattern's matches, every file once; the patterns that match nothing
// in not_found. Each folder is listed once. One pattern lists every file
// once; only several can name a file twice.
std::vector<Job> MatchPatterns(const std::vector<std::string>& patterns, FileSystem& fs,
                               std::map<std::string, std::unique_ptr<Folder>>& folders, std::vector<Text>& not_found) {
  std::vector<Job> jobs;
  std::set<std::string> seen;
  for (const std::string& parameter : patterns) {
    InputPatternParts pattern = ParseInputPattern(parameter);
    // A pattern naming all files or the KSC files selects the REF files.
    ReplaceAll(pattern.InputPattern, ".*", ".REF");
    ReplaceAll(pattern.InputPattern, ".KSC", ".REF");
    auto& [dir, listed] = *folders.try_emplace(pattern.InputDir).first;
    if (!listed) listed = fs.ListFolder(pattern.InputDir);
    const Folder& folder = *listed;
    std::vector<FoundFile> found = folder.Match(pattern.InputPattern);
    jobs.reserve(jobs.size() + found.size());
    if (found.empty()) not_found.push_back(Text(pattern.InputDir) + pattern.InputPattern);
    for (FoundFile& file : found) {
      if (patterns.size() == 1 || seen.insert(folder.PathFor(file.host_name)).second) {
        jobs.push_back({&folder, &dir, std::move(file)});
      }
    }
  }
  return jobs;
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

int RunQuillon(const std::vector<std::string>& params, FileSystem& fs, Console& console) {
  if (AnswerInfoOption(params, "quillon", console, [](Console& out) {
        WriteBanner(out);
        WriteUsage(out);
      })) {
    return 0;
  }
  WriteBanner(console);
  if (params.empty()) {
    WriteUsage(console);
    return 255;
  }

  ScriptState s;
  std::vector<std::string> patterns;
  for (const std::string& p : params) {
    Text upper = UpCaseText(Text(p));
    if (upper == "/N") s.NoIndent = true;
    if (upper == "/T") s.TrimLabels = false;
    if (!IsSwitch(p)) patterns.push_back(p);
  }
  // A switch alone is taken for a pattern, as it always was.
  if (patterns.empty()) patterns.push_back(params[0]);

  std::map<std::string, std::unique_ptr<Folder>> folders;
  std::vector<Text> not_found;
  std::vector<Job> jobs;
  std::string cwd;
  try {
    jobs = MatchPatterns(patterns, fs, folders, not_found);
    cwd = fs.CurrentDir();
  } catch (const FileError& e) {
    return ReportRuntimeError(e, console);
  }
  // Names from the command line and the file system are host text, which
  // the console shows in its own way.
  for (const Text& pattern : not_found) {
    console.WriteHost(pattern.view());
    console.WriteLine(" not found.");
  }

  std::uint32_t file_count = 0;
  // The KSC files of this run, each with the REF it is made from.
  std::map<std::string, std::string> written;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const Job& job = jobs[i];
    const FoundFile& file = job.file;
    Text in_name(file.name);
    ReplaceAll(in_name, ".KSC", ".REF");
    Text out_name = OutputNameFor(Text(file.name));
    s.ScriptInName = RelativePath(*job.dir + in_name.str(), cwd);
    s.ScriptOutName = RelativePath(*job.dir + out_name.str(), cwd);
    std::string in_path = job.folder->PathFor(in_name == file.name ? file.host_name : in_name.str());
    std::string out_path = job.folder->PathFor(out_name.str());

    auto [first, fresh] = written.try_emplace(out_path, file.host_name);
    if (!fresh) {
      // Two files of one name in two letter cases: one KSC name for both.
      console.Write(std::string(1, kProgressDot) + " Skipped ");
      console.WriteHost(file.host_name + ": " + out_name.str() + " is made from " + first->second);
      console.WriteLine(" in this run.");
      continue;
    }
    console.Write(std::string(1, kProgressDot) + " Converting ");
    console.WriteHost(file.name);
    try {
      ConvertScript(s, fs, in_path, out_path);
    } catch (const FileError& e) {
      return ReportRuntimeError(e, console);
    }
    ++file_count;
    Text size_text = SizeTextOf(file.size);
    bool more = i + 1 < jobs.size();
    if (more || file_count > 1) {
      console.Write(" -> ");
      console.WriteHost(FileNameOf(s.ScriptOutName).view());
      console.WriteLine(" (" + size_text.str() + ")");
    }
  }

  if (file_count > 0) {
    console.WriteLine();
    std::string summary = "Conversion OK.";
    if (file_count > 1) summary += " Created " + std::to_string(file_count) + " KSX files.";
    console.WriteLine(summary);
  }
  return 0;
}
