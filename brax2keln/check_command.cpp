/*
 * Reads the options of the check, runs it, and turns its findings into a report, a new baseline
 * and rewritten files. WholeCheck hands its findings to a ReportSink, which writes them to the new
 * baseline, keeps them for --update, drops what the old baseline or the severity leaves out, and
 * passes the rest to the report writer. The writer's text reaches the console through
 * ChunkedOutput. Files are replaced only after the check has run to its end, so a run that stops
 * early leaves the old ones as they were.
 */
#include "check_command.h"

#include <memory>
#include <optional>

#include "baseline.h"
#include "check.h"
#include "folders.h"
#include "host/text_file.h"
#include "kinds.h"
#include "preview.h"
#include "whole_check.h"

namespace {

// The exit codes kCheckHelp lists. A file that could not be written outranks errors found:
// RunCheck tests for it first.
constexpr int kErrorsFound = 1;
constexpr int kUnreadable = 2;
constexpr int kCouldNotWrite = 4;
// Host text goes to the console in pieces of about this size.
constexpr std::size_t kChunk = 1 << 16;

// The console's standard output in pieces: host text, or with data the
// bytes as they are (JSON and SARIF are UTF-8 with LF line ends on every
// host).
class ChunkedOutput {
 public:
  ChunkedOutput(Console& console, bool data) : console_(console), data_(data) {}
  // Sends what is left on an early return. After an explicit Flush the buffer is empty, so this
  // second call writes nothing.
  ~ChunkedOutput() { Flush(); }
  void Write(std::string_view s) {
    // The text is added before the size is tested, so one piece is never split: 65,530 bytes held
    // plus 10 more go out together as 65,540.
    buffer_ += s;
    if (buffer_.size() >= kChunk) Flush();
  }
  void Flush() {
    if (buffer_.empty()) return;
    if (data_) {
      console_.WriteBytes(buffer_);
    } else {
      console_.WriteHost(buffer_);
    }
    buffer_.clear();
  }

 private:
  Console& console_;
  bool data_;
  std::string buffer_;
};

// Findings on their way to the report: those the baseline holds and those
// below the severity asked for are left out and counted.
class ReportSink : public FindingSink {
 public:
  // Either pointer may be null: no baseline to compare with, or none to write. The options and the
  // writer are held by reference and must outlive the sink.
  ReportSink(const CheckOptions& o, Baseline* baseline, ByteSink* new_baseline, ReportWriter& writer)
      : options_(o), baseline_(baseline), new_baseline_(new_baseline), writer_(writer) {}
  void Add(Finding f) override {
    // Stands before both filters, so a new baseline also holds findings that the old one covers or
    // the severity hides.
    if (new_baseline_ != nullptr) new_baseline_->Write(BaselineLine(f, {options_.brax2_dir, options_.keln_dir}));
    if (options_.update) all_.push_back(f);
    // The baseline is asked before the severity is tested, so a finding it holds counts as
    // in_baseline even when its severity would have hidden it.
    if (baseline_ != nullptr && baseline_->Take(f)) {
      ++totals.in_baseline;
      return;
    }
    // A less severe finding has the larger Severity value: with --severity error, a warning
    // returns here, before Count, and so reaches neither the report nor the totals passed to
    // Finish.
    if (f.severity() > options_.severity) return;
    totals.Count(f);
    writer_.Add(f);
  }
  FindingTotals totals;
  std::vector<Finding> all_;  // every finding, for the files --update writes

 private:
  const CheckOptions& options_;
  Baseline* baseline_;
  ByteSink* new_baseline_;
  ReportWriter& writer_;
};

// Replaces the file at host path with bytes, safely, a text with the
// host's line ends; false with the reason on standard error when it cannot
// be written.
bool Replace(FileSystem& fs, Console& console, const std::string& host, const std::string& bytes, bool text) {
  try {
    std::unique_ptr<Replacement> out = fs.CreateReplacement(host, host, {});
    HostLineEnds lines(*out);
    if (text) {
      lines.Write(bytes);
    } else {
      out->Write(bytes);
    }
    // Reached only when the whole content was written. It stays inside the try because a failing
    // Commit must also end as a message and false.
    out->Commit();
    return true;
  } catch (const FileError& e) {
    console.Error("brax2keln: " + e.path + ": " + e.what());
    return false;
  }
}

}  // namespace

const char* const kCheckHelp =
    "Usage: brax2keln check BRAX2_DIR KELN_DIR [OPTION]...\n"
    "Checks a KELN folder against the BRAX2 folder it came from, as both lie, and\n"
    "lists every finding on one line (PATH:LINE:COLUMN: severity: KIND: message),\n"
    "then one summary line per kind. Reads only, unless --update or\n"
    "--write-baseline is given. brax2keln explain KIND says what a kind means.\n"
    "\n"
    "  --format FORMAT        text (the default), json or sarif (SARIF 2.1.0)\n"
    "  --json                 the same as --format json\n"
    "  --severity LEVEL       show only findings of LEVEL and worse: error,\n"
    "                         warning or note (the default)\n"
    "  --baseline FILE        leave out the findings FILE holds; only the others\n"
    "                         are shown and count toward the exit status\n"
    "  --write-baseline FILE  write every finding of this check to FILE\n"
    "  --update               rewrite CHECK.TXT and WORLD.HTML in KELN_DIR\n"
    "  --no-trim, --no-indent the switches the scripts were migrated with (by\n"
    "                         default those the last migration recorded)\n"
    "  -h, --help             show this help\n"
    "\n"
    "A KSC comment \"; brax2keln: ignore KIND\" on a line, or on the comment lines\n"
    "right above it, leaves out that line's findings of KIND.\n"
    "\n"
    "Exit status: 0 no errors found, 1 errors found, 2 usage or unreadable input,\n"
    "4 a file could not be written.\n";

const char* const kExplainHelp =
    "Usage: brax2keln explain [KIND]...\n"
    "Says what each kind of finding of brax2keln check means, why it matters and\n"
    "how to mend it (\"brax2keln explain HOT-UNDEF\"); without a kind, lists them\n"
    "all. The same text stands in brax2keln(1).\n"
    "\n"
    "Exit status: 0, or 2 for a name that is no kind.\n";

// Options may stand before, between or after the folders, and a later one overrides an earlier
// one: --json --format text ends as text. Options are stored as they are read, so after an error
// message o may be partly filled.
std::string ParseCheckOptions(const std::vector<std::string>& args, CheckOptions& o) {
  std::vector<std::string> dirs;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // "--name VALUE" or "--name=VALUE".
    auto value = [&](const char* name, std::string& out) -> int {
      const std::string n = name;
      if (a == n) {
        if (i + 1 >= args.size()) return -1;
        // Takes the next argument whatever it looks like, and moves the loop past it. The name a
        // still refers to the option itself, since it is bound to the element and not to i.
        out = args[++i];
        return 1;
      }
      if (a.rfind(n + "=", 0) == 0) {
        // For --format=json the name has 8 characters, so the value starts at 9, after the equals
        // sign.
        out = a.substr(n.size() + 1);
        return 1;
      }
      // Not this option: neither i nor out was touched, so the next name in the chain can be
      // tried.
      return 0;
    };
    std::string v;
    if (options_end || a.empty() || a[0] != '-' || a == "-") {
      dirs.push_back(a);
    } else if (a == "--") {
      options_end = true;
    } else if (a == "--json") {
      o.format = ReportFormat::Json;
    } else if (a == "--no-trim") {
      o.switches.TrimLabels = false;
      o.switches_given = true;
    } else if (a == "--no-indent") {
      o.switches.NoIndent = true;
      o.switches_given = true;
    } else if (a == "--update") {
      o.update = true;
    } else if (int got = value("--format", v); got != 0) {
      if (got < 0) return "option --format needs text, json or sarif";
      if (v == "text") {
        o.format = ReportFormat::Text;
      } else if (v == "json") {
        o.format = ReportFormat::Json;
      } else if (v == "sarif") {
        o.format = ReportFormat::Sarif;
      } else {
        return "unknown format " + v + " (text, json or sarif)";
      }
    } else if (int got = value("--severity", v); got != 0) {
      if (got < 0 || !SeverityNamed(v, o.severity)) return "option --severity needs error, warning or note";
    } else if (int got = value("--baseline", o.baseline); got != 0) {
      // An empty name is refused because "" in the options means that no baseline was asked for,
      // and RunCheck would skip it without a word.
      if (got < 0 || o.baseline.empty()) return "option --baseline needs a file name";
    } else if (int got = value("--write-baseline", o.write_baseline); got != 0) {
      if (got < 0 || o.write_baseline.empty()) return "option --write-baseline needs a file name";
    } else {
      return "unknown option " + a + " for check";
    }
  }
  if (dirs.size() != 2) return "check takes two folders, BRAX2_DIR and KELN_DIR";
  if (dirs[0].empty() || dirs[1].empty()) return "a folder name is empty";
  o.brax2_dir = dirs[0];
  o.keln_dir = dirs[1];
  return "";
}

int RunCheck(const CheckOptions& o, FileSystem& fs, Console& console) {
  Baseline baseline;
  if (!o.baseline.empty()) {
    std::string error;
    try {
      const std::string path = ShownFolder(o.baseline);
      // The old baseline is read whole before the new one is begun, so both options may name the
      // same file.
      if (!Baseline::Parse(ReadWholeFile(fs, path), baseline, error)) {
        console.Error("brax2keln: " + path + ": " + error);
        return kUnreadable;
      }
    } catch (const InputError& e) {
      console.Error(std::string("brax2keln: ") + e.what());
      return kUnreadable;
    }
  }
  // A new baseline is written as the findings come, and replaces the old
  // file only when the check is complete.
  std::unique_ptr<Replacement> new_baseline;
  // Declared after new_baseline, so it is destroyed first, while the Replacement it writes to
  // still exists.
  std::optional<HostLineEnds> baseline_lines;
  if (!o.write_baseline.empty()) {
    try {
      new_baseline = fs.CreateReplacement(o.write_baseline, ShownFolder(o.write_baseline), {});
      baseline_lines.emplace(*new_baseline);
      baseline_lines->Write(BaselineHeader());
    } catch (const FileError& e) {
      console.Error("brax2keln: " + e.path + ": " + e.what());
      return kCouldNotWrite;
    }
  }
  const ReportFolders folders{o.brax2_dir, o.keln_dir};
  ChunkedOutput output(console, o.format != ReportFormat::Text);
  // The writer's callback refers to output, which therefore has to be declared before the writer.
  std::unique_ptr<ReportWriter> writer =
      MakeReportWriter(o.format, folders, o.format == ReportFormat::Text && console.ShowsColour(),
                       [&](std::string_view s) { output.Write(s); });
  ReportSink sink(o, o.baseline.empty() ? nullptr : &baseline, baseline_lines ? &*baseline_lines : nullptr, *writer);
  std::string page;
  try {
    CheckStart start = StartCheck(fs, console, "check", o.brax2_dir, o.keln_dir, o.switches, o.switches_given);
    Brax2Folder brax2 = ListBrax2Folder(fs, o.brax2_dir);
    KelnFolder keln = ListKelnFolder(fs, o.keln_dir);
    WholeCheck(brax2, keln, start.switches, GoneFindings(fs, start, brax2, keln), {}, sink);
    // Needs the findings WholeCheck has put into all_. The page is only held in memory here, so a
    // failure still replaces no file.
    if (o.update) page = BuildPreview(brax2, keln, sink.all_, start.switches);
  } catch (const InputError& e) {
    // Puts the findings reported so far ahead of the error message.
    output.Flush();
    console.Error(std::string("brax2keln: ") + e.what());
    return kUnreadable;
  } catch (const FileError& e) {
    // What a run stopped before left could be neither finished nor removed.
    output.Flush();
    // Writing the new baseline while findings arrive can end here, hence the exit code for writing
    // and not the one for reading.
    console.Error("brax2keln: " + e.path + ": " + e.what());
    return kCouldNotWrite;
  }
  writer->Finish(sink.totals);
  output.Flush();

  // One failed file does not stop the others: each is tried, and the failure is remembered.
  bool written = true;
  if (new_baseline) {
    try {
      new_baseline->Commit();
    } catch (const FileError& e) {
      console.Error("brax2keln: " + e.path + ": " + e.what());
      written = false;
    }
  }
  if (o.update) {
    // The kit's names: the files migrate wrote, in any letter case.
    const std::string dir = FolderPrefix(o.keln_dir);
    // Replace stands left of && so that it runs even when an earlier file failed. The report is
    // made from all_, so neither the baseline nor the severity filters CHECK.TXT.
    written = Replace(fs, console, fs.PathForCreate(dir + "CHECK.TXT"), FindingReport(sink.all_, folders), true) && written;
    written = Replace(fs, console, fs.PathForCreate(dir + "WORLD.HTML"), page, false) && written;
  }
  if (!written) return kCouldNotWrite;
  // Findings written into a new baseline are accepted with it.
  if (!o.write_baseline.empty()) return 0;
  return sink.totals.errors > 0 ? kErrorsFound : 0;
}

int RunExplain(const std::vector<std::string>& args, Console& console) {
  std::string out;
  if (args.empty()) {
    for (const KindInfo& k : AllKinds()) {
      std::string code = k.code;
      std::string severity = SeverityName(k.severity);
      // Fixed columns: HOT-UNDEF gets 8 blanks to fill 17, and warning gets 2 to fill 9. A longer
      // code would be cut, so a new one needs to stay under 17 characters.
      code.resize(17, ' ');
      severity.resize(9, ' ');
      out += code + severity + k.summary + "\n";
    }
    console.Write(out);
    return 0;
  }
  for (const std::string& a : args) {
    const KindInfo* k = KindNamed(a);
    if (k == nullptr) {
      console.Error("brax2keln: " + a + " is no kind of finding; brax2keln explain lists them");
      return kUnreadable;
    }
    out += (out.empty() ? "" : "\n") + ExplainText(*k);
  }
  // Written only after each name was found, so one unknown name leaves standard output empty.
  console.Write(out);
  return 0;
}
