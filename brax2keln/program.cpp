/*
 * Turns the words of the command line into one run and its exit code. RunCommand picks the
 * command, lets a help or version request answer first, and then hands check and explain to their
 * own parsers, while migrate and preview share ParseCommand. Migrate's options are passed on to
 * RunMigrate; preview is carried out here, with the check feeding its findings into the page as it
 * is drawn. Usage errors come back as messages and failures of input or output as exceptions, both
 * turned into a line on standard error and a code.
 */
#include "program.h"

#include <memory>

#include <new>
#include <optional>

#include "check_command.h"
#include "host/info_options.h"
#include "migrate.h"
#include "preview.h"
#include "whole_check.h"

namespace {

// Kept apart from the help texts because the general, migrate and preview helps all end with it.
// Those texts close with an empty line, so this paragraph stands clear of the options.
constexpr const char* kExitStatus =
    "Exit status: 0 done, no errors found; 1 done, errors found; 2 usage error or\n"
    "an input that cannot be read; 3 refused, outputs edited since the last\n"
    "migration (nothing written); 4 an output could not be written (the last\n"
    "migration kept).\n";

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
    "\n";

constexpr const char* kMigrateHelp =
    "Usage: brax2keln migrate BRAX2_DIR KELN_DIR [--no-trim] [--no-indent] [--force]\n"
    "                         [--dry-run] [--diff]\n"
    "Converts every REF script of BRAX2_DIR into a KSC script, WORLD.DAT and\n"
    "MAP.DAT into KWORLD.DAT and KMAP.DAT, and ITEMS.DAT (when there is one) into\n"
    "B2ITEMS.TXT, all in KELN_DIR (created if missing), copies the files the\n"
    "scripts show or read, and writes the check report CHECK.TXT and the picture\n"
    "WORLD.HTML there. BRAX2_DIR is only read. The old outputs are replaced all\n"
    "together, and only when every new one is complete; outputs of the last\n"
    "migration whose sources are gone are removed, unless edited since.\n"
    "A KSC script you edited since the last migration gets the new conversion's\n"
    "changes merged into your edits; where both changed the same lines it holds\n"
    "both sides between \"<<<<<<< your edit\", \"=======\" and\n"
    "\">>>>>>> new conversion\" (a MERGE-CONFLICT error in CHECK.TXT). KWORLD.DAT,\n"
    "KMAP.DAT, B2ITEMS.TXT or a file the scripts show changed since, or written\n"
    "by no migration, is not replaced without --force.\n"
    "\n"
    "  --no-trim     keep long labels at 8 characters (quillon /T)\n"
    "  --no-indent   don't indent IF structures (quillon /N)\n"
    "  --force       replace outputs changed since the last migration; every file\n"
    "                of yours it replaces or merges is kept in a backup folder\n"
    "                KELN_DIR/.BRAX2KELN-BACKUP/<date>-<time> (UTC)\n"
    "  --dry-run     write nothing: say what becomes of each output (create,\n"
    "                replace, merge cleanly, merge with N conflicts, keep, remove,\n"
    "                refused) and exit as migrate would\n"
    "  --diff        print a unified diff of every KSC script that changes, with\n"
    "                the findings of the lines it adds\n"
    "  -h, --help    show this help\n"
    "\n";

constexpr const char* kPreviewHelp =
    "Usage: brax2keln preview BRAX2_DIR KELN_DIR -o WORLD.HTML [--no-trim] [--no-indent]\n"
    "Draws the KELN world as one self-contained web page: the grid of screens\n"
    "with the warps between them, every screen in its colours with its hot spots\n"
    "linked, the scripts with their jumps linked, and the findings of the check.\n"
    "\n"
    "  -o FILE       the page to write; - for standard output. Never an input,\n"
    "                never a file in BRAX2_DIR\n"
    "  --no-trim, --no-indent\n"
    "                as for check\n"
    "  -h, --help    show this help\n"
    "\n";

// With a null command the hint is "Try 'brax2keln --help'."; with "migrate" it is "Try 'brax2keln
// migrate --help'." The return value lets a caller report and leave in one statement.
int UsageError(Console& console, const std::string& message, const char* command) {
  console.Error("brax2keln: " + message);
  console.Error(std::string("Try 'brax2keln ") + (command ? std::string(command) + " " : "") + "--help'.");
  return kExitUsage;
}

// The help texts as the kit's help and version answer takes them.
void WriteHelp(Console& out) { out.Write(std::string(kHelp) + kExitStatus + "See brax2keln(1).\n"); }
void WriteMigrateHelp(Console& out) { out.Write(std::string(kMigrateHelp) + kExitStatus); }
void WriteCheckHelp(Console& out) { out.Write(kCheckHelp); }
void WriteExplainHelp(Console& out) { out.Write(kExplainHelp); }
void WritePreviewHelp(Console& out) { out.Write(std::string(kPreviewHelp) + kExitStatus); }

// What migrate and preview can be given. The switches are kept as typed, in the negative, and are
// turned round where the run's ScriptSwitches are made.
struct Parsed {
  std::vector<std::string> dirs;
  std::string output;
  bool no_trim = false, no_indent = false, force = false, dry_run = false, diff = false;
};

// Options of a command; returns an error message, or "" when all is well.
std::string ParseCommand(const std::string& command, const std::vector<std::string>& args, Parsed& p) {
  bool options_end = false;
  // Starts at 1 because args[0] is the command itself.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The empty test must come before a[0] is looked at. A lone "-" counts as a folder name here,
    // and after "--" so does every argument, whatever it starts with.
    if (options_end || a.empty() || a[0] != '-' || a == "-") {
      p.dirs.push_back(a);
    } else if (a == "--") {
      options_end = true;
    } else if (a == "--no-trim") {
      p.no_trim = true;
    } else if (a == "--no-indent") {
      // From here on the options belong to one command: "preview --force" matches no branch and
      // ends as an unknown option.
      p.no_indent = true;
    } else if (command == "migrate" && a == "--force") {
      p.force = true;
    } else if (command == "migrate" && a == "--dry-run") {
      p.dry_run = true;
    } else if (command == "migrate" && a == "--diff") {
      p.diff = true;
    } else if (command == "preview" && (a == "-o" || a == "--output")) {
      if (i + 1 >= args.size()) return "option " + a + " needs a file name";
      // Takes the next argument whatever it looks like, so "-o -" gives "-" for standard output.
      // The increment keeps the loop from reading it again as a folder. A repeated -o replaces the
      // earlier name.
      p.output = args[++i];
    } else if (command == "preview" && a.rfind("--output=", 0) == 0) {
      // 9 is the length of "--output=". With nothing after it the output stays empty, which the
      // last test below reports as a missing -o.
      p.output = a.substr(9);
    } else {
      return "unknown option " + a + " for " + command;
    }
  }
  // Counted only after the whole line is read, so a wrong option is reported before a wrong number
  // of folders.
  if (p.dirs.size() != 2) return command + " takes two folders, BRAX2_DIR and KELN_DIR";
  if (p.dirs[0].empty() || p.dirs[1].empty()) return "a folder name is empty";
  if (command == "preview" && p.output.empty()) return "preview needs -o WORLD.HTML";
  return "";
}

// The folder part of a path as typed ("" for the working directory).
std::string FolderOf(const std::string& path) { return path.substr(0, path.size() - LastComponent(path).size()); }

// Refuses a page that would take the place of an input or lie in the BRAX2
// folder, before anything is read or written. Throws InputError.
void CheckPageOutput(FileSystem& fs, const std::string& output, const Brax2Folder& brax2, const KelnFolder& keln) {
  // Tests the folder and not only the files in it, so a new name inside the BRAX2 folder is
  // refused as well.
  if (fs.SameFolder(FolderOf(output), brax2.dir)) {
    throw InputError(ShownFolder(output) + ": lies in the BRAX2 folder, which preview only reads");
  }
  EntryStatus target = fs.StatusOf(fs.FindEntry(output));
  // A page that does not exist yet cannot take the place of an input.
  if (!target.Exists()) return;
  std::vector<const ListedFile*> inputs = {&brax2.world, &brax2.maps, &keln.kworld, &keln.kmap};
  for (const auto* list : {&brax2.scripts, &keln.scripts}) {
    for (const ListedFile& f : *list) inputs.push_back(&f);
  }
  // The items file and the list are optional in their folders and are compared only when present.
  if (brax2.items) inputs.push_back(&*brax2.items);
  if (keln.list) inputs.push_back(&*keln.list);
  // The migration record is in neither script list, so an entry is made for it here. Only its path
  // is used, which is why a size of 0 will do. It must live as long as the pointers in inputs.
  ListedFile record{kMigrationRecord, keln.dir + kMigrationRecord, 0};
  inputs.push_back(&record);
  for (const ListedFile* f : inputs) {
    // Compares what the file system says of the two entries rather than the paths as typed, so the
    // test does not depend on how the output was spelled.
    if (target.SameAs(fs.StatusOf(fs.FindEntry(f->path)))) {
      throw InputError(ShownFolder(output) + ": is " + f->path + ", an input of this run; preview writes no input");
    }
  }
}

// The page to standard output, as it is built.
class ConsoleSink : public ByteSink {
 public:
  explicit ConsoleSink(Console& console) : console_(console) {}
  void Write(const char* data, std::size_t n) override {
    console_.WriteBytes(std::string_view(data, n));
    size_ += n;
  }
  // Nothing to close: the console belongs to the caller and is still used after the page.
  void Close() override {}
  std::uint64_t Size() const override { return size_; }

 private:
  Console& console_;
  std::uint64_t size_ = 0;
};

int RunPreview(const Parsed& p, FileSystem& fs, Console& console) {
  const bool to_stdout = p.output == "-";
  // Declared before the try, like drawn, because the closing line and the exit code need both
  // after it.
  std::string path;
  // The page goes out as the findings come; a file replaces the old page
  // only once it is complete.
  struct Drawn : FindingSink {
    // Set by draw before the check starts, since Add uses it without a test. It points to a local
    // of draw and is not used once draw returns.
    PreviewWriter* page = nullptr;
    FindingTotals totals;
    void Add(Finding f) override {
      page->Add(f);
      totals.Count(f);
    }
  } drawn;
  try {
    // The second switch is turned round: --no-trim alone gives {false, false}, no option at all
    // gives {false, true}. The last argument tells whether either was typed. From here on the run
    // uses start.switches, not the options in p.
    CheckStart start = StartCheck(fs, console, "preview", p.dirs[0], p.dirs[1], {p.no_indent, !p.no_trim},
                                  p.no_indent || p.no_trim);
    Brax2Folder brax2 = ListBrax2Folder(fs, p.dirs[0]);
    KelnFolder keln = ListKelnFolder(fs, p.dirs[1]);
    // Must come before CreateReplacement below, so that a refused name is turned down before any
    // output is begun.
    if (!to_stdout) CheckPageOutput(fs, p.output, brax2, keln);
    std::vector<Finding> gone = GoneFindings(fs, start, brax2, keln);
    // One drawing for both targets: constructing the page writes the head and the screens,
    // WholeCheck sends its findings through drawn, and Finish adds the scripts. Errors leave it as
    // exceptions.
    auto draw = [&](ByteSink& out) {
      PreviewWriter page(out, brax2, keln, start.switches);
      drawn.page = &page;
      WholeCheck(brax2, keln, start.switches, gone, {}, drawn);
      page.Finish();
    };
    if (to_stdout) {
      ConsoleSink out(console);
      draw(out);
    } else {
      path = fs.PathForCreate(p.output);
      std::unique_ptr<Replacement> out = fs.CreateReplacement(path, ShownFolder(p.output), {});
      draw(*out);
      // Reached only when drawing did not throw. Without this call the new page does not take the
      // place of the old one.
      out->Commit();
    }
  } catch (const InputError& e) {
    console.Error(std::string("brax2keln: ") + e.what());
    return kExitUsage;
  } catch (const FileError& e) {
    console.Error("brax2keln: " + e.path + ": " + e.what());
    return kExitNotWritten;
  }
  // Left out for standard output, where this line would end up behind the page's own bytes.
  if (!to_stdout) console.WriteHost("Wrote " + ShownFolder(path) + " (check: " + TotalsText(drawn.totals) + ")\n");
  // Only errors change the code: a page with three warnings and no errors still gives kExitDone.
  return drawn.totals.errors > 0 ? kExitErrorsFound : kExitDone;
}

int RunCommand(const std::vector<std::string>& args, FileSystem& fs, Console& console) {
  if (args.empty()) return UsageError(console, "no command given (migrate, check, preview or explain)", nullptr);
  const std::string& command = args[0];
  // Serves twice: it is the help to show, and while it stays null the word is none of the four
  // commands.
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
    // Here the first word itself may be the option, as in "brax2keln --version", so it is passed
    // alone.
    if (AnswerInfoOption({command}, "brax2keln", console, WriteHelp)) return 0;
    return UsageError(console, "unknown command " + command + " (migrate, check, preview or explain)", nullptr);
  }
  // A command's help and the version answer at once, whatever else is given.
  const std::vector<std::string> options(args.begin() + 1, args.end());
  if (AnswerInfoOption(options, "brax2keln", console, help)) return 0;
  // Explain and check take the arguments without the command, while ParseCommand below takes args
  // whole and skips the first. Swapping the two lists would lose or add an argument.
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
    // The options say what not to do, the switch says what to do: without --no-trim, TrimLabels is
    // true.
    o.switches.TrimLabels = !p.no_trim;
    o.force = p.force;
    o.dry_run = p.dry_run;
    o.diff = p.diff;
    return RunMigrate(o, fs, console);
  }
  // Preview is the one command left: unknown words and the other three have returned above.
  return RunPreview(p, fs, console);
}

}  // namespace

// Memory can run out at any depth of a command, so it is caught around the whole run. By the time
// the handler runs, the locals of the command have been destroyed.
int RunBrax2keln(const std::vector<std::string>& args, FileSystem& fs, Console& console) {
  try {
    return RunCommand(args, fs, console);
  } catch (const std::bad_alloc&) {
    // Unwound, the staged outputs are gone again.
    console.Error("brax2keln: not enough memory to go on; nothing was written, the KELN folder was left as it was");
    return kExitNotWritten;
  }
}
