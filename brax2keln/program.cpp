#include "program.h"

#include <memory>

#include "check.h"
#include "check_command.h"
#include "host/info_options.h"
#include "migrate.h"
#include "preview.h"

namespace {

constexpr int kUsageError = 2;

constexpr const char* kHelp =
    "Usage: brax2keln COMMAND [OPTION]... BRAX2_DIR KELN_DIR\n"
    "Moves a BRAX2 world to KELN in one step, checks what needs your hand, and\n"
    "draws the converted world as one web page.\n"
    "\n"
    "Commands:\n"
    "  migrate BRAX2_DIR KELN_DIR   convert everything into KELN_DIR, check it and\n"
    "                               write CHECK.TXT and WORLD.HTML there\n"
    "  check BRAX2_DIR KELN_DIR     check the two folders as they lie (read-only)\n"
    "  explain [KIND]               what a kind of finding means and how to mend it\n"
    "  preview BRAX2_DIR KELN_DIR -o WORLD.HTML\n"
    "                               draw the world as one self-contained page\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help (or a command's: brax2keln migrate --help)\n"
    "  --version      show the version\n"
    "\n"
    "Exit status: 0 no errors found, 1 errors found, 2 usage or unreadable input.\n"
    "See brax2keln(1).\n";

constexpr const char* kMigrateHelp =
    "Usage: brax2keln migrate BRAX2_DIR KELN_DIR [--no-trim] [--no-indent] [--force]\n"
    "Converts every REF script of BRAX2_DIR into a KSC script, WORLD.DAT and\n"
    "MAP.DAT into KWORLD.DAT and KMAP.DAT, and ITEMS.DAT (when there is one) into\n"
    "B2ITEMS.TXT, all in KELN_DIR (created if missing); then writes the check\n"
    "report CHECK.TXT and the picture WORLD.HTML there. BRAX2_DIR is only read.\n"
    "Old outputs are replaced only when all new ones are complete.\n"
    "\n"
    "  --no-trim     keep long labels at 8 characters (quillon /T)\n"
    "  --no-indent   don't indent IF structures (quillon /N)\n"
    "  --force       replace KSC scripts edited since the last migration\n"
    "  -h, --help    show this help\n"
    "\n"
    "Exit status: 0 no errors found, 1 errors found or KSC scripts edited by\n"
    "hand (nothing written), 2 usage or unreadable input.\n";

constexpr const char* kPreviewHelp =
    "Usage: brax2keln preview BRAX2_DIR KELN_DIR -o WORLD.HTML\n"
    "Draws the KELN world as one self-contained web page: the grid of screens\n"
    "with the warps between them, every screen in its colours with its hot spots\n"
    "linked, the scripts with their jumps linked, and the findings of the check.\n"
    "\n"
    "  -o FILE       the page to write\n"
    "  -h, --help    show this help\n"
    "\n"
    "Exit status: 0 no errors found, 1 errors found, 2 usage or unreadable input.\n";

int UsageError(Console& console, const std::string& message, const char* command) {
  console.Error("brax2keln: " + message);
  console.Error(std::string("Try 'brax2keln ") + (command ? std::string(command) + " " : "") + "--help'.");
  return kUsageError;
}

// The help texts as the kit's help and version answer takes them.
void WriteHelp(Console& out) { out.Write(kHelp); }
void WriteMigrateHelp(Console& out) { out.Write(kMigrateHelp); }
void WriteCheckHelp(Console& out) { out.Write(kCheckHelp); }
void WriteExplainHelp(Console& out) { out.Write(kExplainHelp); }
void WritePreviewHelp(Console& out) { out.Write(kPreviewHelp); }

struct Parsed {
  std::vector<std::string> dirs;
  std::string output;
  bool no_trim = false, no_indent = false, force = false;
};

// Options of a command; returns an error message, or "" when all is well.
std::string ParseCommand(const std::string& command, const std::vector<std::string>& args, Parsed& p) {
  bool options_end = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options_end || a.empty() || a[0] != '-' || a == "-") {
      p.dirs.push_back(a);
    } else if (a == "--") {
      options_end = true;
    } else if (command != "preview" && a == "--no-trim") {
      p.no_trim = true;
    } else if (command != "preview" && a == "--no-indent") {
      p.no_indent = true;
    } else if (command == "migrate" && a == "--force") {
      p.force = true;
    } else if (command == "preview" && (a == "-o" || a == "--output")) {
      if (i + 1 >= args.size()) return "option " + a + " needs a file name";
      p.output = args[++i];
    } else if (command == "preview" && a.rfind("--output=", 0) == 0) {
      p.output = a.substr(9);
    } else {
      return "unknown option " + a + " for " + command;
    }
  }
  if (p.dirs.size() != 2) return command + " takes two folders, BRAX2_DIR and KELN_DIR";
  if (p.dirs[0].empty() || p.dirs[1].empty()) return "a folder name is empty";
  if (command == "preview" && p.output.empty()) return "preview needs -o WORLD.HTML";
  return "";
}

int RunPreview(const Parsed& p, FileSystem& fs, Console& console) {
  std::vector<Finding> findings;
  std::string page;
  try {
    Brax2Folder brax2 = ListBrax2Folder(fs, p.dirs[0]);
    KelnFolder keln = ListKelnFolder(fs, p.dirs[1]);
    findings = CheckMigration(brax2, keln, {p.no_indent, !p.no_trim});
    page = BuildPreview(brax2, keln, findings);
  } catch (const InputError& e) {
    console.Error(std::string("brax2keln: ") + e.what());
    return kUsageError;
  }
  FindingTotals totals = TotalsOf(findings);
  std::string path = fs.PathForCreate(p.output);
  try {
    std::unique_ptr<Replacement> out = fs.CreateReplacement(path, p.output, {});
    out->Write(page);
    out->Commit();
  } catch (const FileError& e) {
    console.Error("brax2keln: " + e.path + ": " + e.what());
    return 1;
  }
  console.WriteLine("Wrote " + path + " (check: " + TotalsText(totals) + ")");
  return totals.errors > 0 ? 1 : 0;
}

}  // namespace

int RunBrax2keln(const std::vector<std::string>& args, FileSystem& fs, Console& console) {
  if (args.empty()) return UsageError(console, "no command given (migrate, check, preview or explain)", nullptr);
  const std::string& command = args[0];
  void (*help)(Console&) = nullptr;
  if (command == "migrate") help = WriteMigrateHelp;
  if (command == "check") help = WriteCheckHelp;
  if (command == "preview") help = WritePreviewHelp;
  if (command == "explain") help = WriteExplainHelp;
  if (help == nullptr) {
    if (command == "help") {
      WriteHelp(console);
      return 0;
    }
    if (AnswerInfoOption({command}, "brax2keln", console, WriteHelp)) return 0;
    return UsageError(console, "unknown command " + command + " (migrate, check, preview or explain)", nullptr);
  }
  // A command's help and the version answer at once, whatever else is given.
  const std::vector<std::string> options(args.begin() + 1, args.end());
  if (AnswerInfoOption(options, "brax2keln", console, help)) return 0;
  if (command == "explain") return RunExplain(options, console);
  if (command == "check") {
    CheckOptions o;
    std::string error = ParseCheckOptions(options, o);
    if (!error.empty()) return UsageError(console, error, command.c_str());
    return RunCheck(o, fs, console);
  }
  Parsed p;
  std::string error = ParseCommand(command, args, p);
  if (!error.empty()) return UsageError(console, error, command.c_str());
  if (command == "migrate") {
    MigrateOptions o;
    o.brax2_dir = p.dirs[0];
    o.keln_dir = p.dirs[1];
    o.switches.NoIndent = p.no_indent;
    o.switches.TrimLabels = !p.no_trim;
    o.force = p.force;
    return RunMigrate(o, fs, console);
  }
  return RunPreview(p, fs, console);
}
