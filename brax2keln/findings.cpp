/*
 * Turns findings into text, JSON or SARIF reports and computes the fingerprints that identify
 * them. A caller takes a writer from MakeReportWriter, calls Add for each finding and then Finish
 * once with the totals; the text and JSON writers hand each piece to the Output callback at once
 * and keep no findings. Both build on the path and count helpers here, while SARIF comes from
 * MakeSarifWriter. Control characters are replaced in the text form and escaped in the JSON form.
 */
#include "findings.h"

#include <memory>

#include "basics/cp437.h"
#include "basics/path_rules.h"
#include "sarif.h"

namespace {

std::string Counted(int n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

// A path shown on a terminal: its control characters as "?".
std::string Shown(std::string path) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and the letters
  // of a UTF-8 path would turn into "?".
  for (char& c : path) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return path;
}

std::string Located(const FilePlace& p, const ReportFolders& folders) {
  std::string out = Shown(PathOf(p, folders));
  if (p.line > 0) out += ":" + std::to_string(p.line);
  // A column is given only behind a line, so that a lone number after the path is always the line.
  if (p.line > 0 && p.column > 0) out += ":" + std::to_string(p.column);
  return out;
}

const char* ColourOf(Severity s) {
  switch (s) {
    case Severity::Error: return "\x1b[1;31m";
    case Severity::Warning: return "\x1b[1;35m";
    case Severity::Note: return "\x1b[1;36m";
  }
  return "";
}

std::string JsonNumber(int n, bool present) { return present ? std::to_string(n) : "null"; }

// The fields of a place in JSON: "file" (the path), "name", "folder",
// "line", "column".
std::string JsonPlaceFields(const FilePlace& p, const ReportFolders& folders) {
  return "\"file\": " + JsonString(PathOf(p, folders)) + ", \"name\": " + JsonString(p.file) + ", \"folder\": \"" +
         (p.side == Side::Brax2 ? "brax2" : "keln") + "\", \"line\": " + JsonNumber(p.line, p.line > 0) +
         ", \"column\": " + JsonNumber(p.column, p.column > 0);
}

// Keeps its own copy of the folders, so the caller's may go before the writer does.
class TextWriter : public ReportWriter {
 public:
  TextWriter(const ReportFolders& folders, bool colour, Output out) : folders_(folders), colour_(colour), out_(std::move(out)) {}
  void Add(const Finding& f) override {
    out_(FindingLine(f, folders_, colour_) + "\n");
    any_ = true;
  }
  void Finish(const FindingTotals& t) override {
    // The empty line parts findings from summary; with no finding written, the report starts at
    // the summary.
    std::string out = any_ ? "\n" : "";
    for (const auto& [code, count] : t.by_kind) {
      // The keys of by_kind must be codes of the table of kinds, because KindNamed gives null for
      // others. Count keeps to this by taking them from code().
      out += code + ": " + Counted(count, SeverityName(KindNamed(code)->severity)) + "\n";
    }
    out += TotalsText(t);
    if (t.in_baseline > 0) out += " (and " + std::to_string(t.in_baseline) + " in the baseline, not shown)";
    out_(out + "\n");
  }

 private:
  ReportFolders folders_;
  bool colour_;
  Output out_;
  bool any_ = false;
};

class JsonWriter : public ReportWriter {
 public:
  // The head of the object goes out on construction, so even a report without findings needs
  // Finish to close the array and the object.
  JsonWriter(const ReportFolders& folders, Output out) : folders_(folders), out_(std::move(out)) {
    out_("{\n  \"format\": \"brax2keln-check\",\n  \"version\": 1,\n  \"brax2_dir\": " +
         JsonString(WithHostSeparators(folders.brax2)) + ",\n  \"keln_dir\": " +
         JsonString(WithHostSeparators(folders.keln)) + ",\n  \"findings\": [");
  }
  void Add(const Finding& f) override {
    // Cells count from 1, so x alone tells whether there is one, and y is null along with it.
    const bool cell = f.x > 0;
    // The comma goes before each finding but the first, since Add cannot know whether another
    // follows. Screen 0 is a real number here, hence the test for >= 0 where the other fields use
    // > 0.
    out_(std::string(first_ ? "\n" : ",\n") + "    {\"kind\": " + JsonString(f.code()) + ", \"severity\": \"" +
         SeverityName(f.severity()) + "\", " + JsonPlaceFields(f.at, folders_) + ", \"source\": " +
         (f.source.file.empty() ? std::string("null") : "{" + JsonPlaceFields(f.source, folders_) + "}") +
         ", \"screen\": " + JsonNumber(f.screen, f.screen >= 0) + ", \"screen_name\": " +
         (f.screen >= 0 ? JsonString(Cp437ToUtf8(f.screen_name)) : std::string("null")) + ", \"x\": " +
         JsonNumber(f.x, cell) + ", \"y\": " + JsonNumber(f.y, cell) + ", \"record\": " +
         JsonNumber(f.record, f.record > 0) + ", \"position\": " + JsonNumber(f.position, f.position > 0) +
         ", \"message\": " + JsonString(Cp437ToUtf8(f.message)) + ", \"fingerprint\": \"" +
         FingerprintText(f.fingerprint) + "\"}");
    first_ = false;
  }
  void Finish(const FindingTotals& t) override {
    // Without findings the bracket closes on the same line, as "[]".
    out_(std::string(first_ ? "]" : "\n  ]") + ",\n  \"totals\": {\"errors\": " + std::to_string(t.errors) +
         ", \"warnings\": " + std::to_string(t.warnings) + ", \"notes\": " + std::to_string(t.notes) +
         ", \"in_baseline\": " + std::to_string(t.in_baseline) + "}\n}\n");
  }

 private:
  ReportFolders folders_;
  Output out_;
  bool first_ = true;
};

}  // namespace

// Xors each byte in, then multiplies by the 64-bit FNV prime; the product wraps at 64 bits, as the
// hash wants. The cast keeps bytes from 0x80 up from being sign-extended, which would make the
// hash depend on the platform's char.
std::uint64_t Fnv1a64(std::string_view bytes, std::uint64_t h) {
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// The hash of key seeds that of the number. The line feed keeps the two apart: "A1" with
// occurrence 2 and "A" with occurrence 12 would otherwise both hash "A12".
std::uint64_t FingerprintOf(std::string_view key, int occurrence) {
  return Fnv1a64("\n" + std::to_string(occurrence), Fnv1a64(key));
}

std::string FingerprintText(std::uint64_t fingerprint) {
  static const char* hex = "0123456789abcdef";
  std::string out(16, '0');
  // Fills from the right, four bits at a time, and keeps leading zeros: 42 gives fourteen zeros
  // and "2a".
  for (int i = 15; i >= 0; --i, fingerprint >>= 4) out[static_cast<std::size_t>(i)] = hex[fingerprint & 15];
  return out;
}

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7f) {
      static const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string PathOf(const FilePlace& place, const ReportFolders& folders) {
  std::string dir = WithHostSeparators(place.side == Side::Brax2 ? folders.brax2 : folders.keln);
  // An empty folder stays empty: a separator added there would turn a relative name into a path
  // from the root.
  if (!dir.empty() && !IsPathSeparator(dir.back())) dir += PathSeparator();
  return dir + place.DiskName();
}

// Each part puts a space before itself only when another came first. The result still holds the
// screen's name in code page 437; FindingLine converts it.
std::string WhereOf(const Finding& f) {
  std::string where;
  if (f.screen >= 0) where = "screen " + std::to_string(f.screen) + " (" + f.screen_name + ")";
  if (f.x > 0) where += (where.empty() ? "cell " : " cell ") + std::to_string(f.x) + "," + std::to_string(f.y);
  if (f.record > 0) where += (where.empty() ? "record " : " record ") + std::to_string(f.record);
  if (f.position > 0) where += (where.empty() ? "position " : " position ") + std::to_string(f.position);
  return where;
}

std::string PlaceOf(const Finding& f) {
  std::string place = f.at.file;
  if (f.at.line > 0) place += ":" + std::to_string(f.at.line);
  if (f.at.line > 0 && f.at.column > 0) place += ":" + std::to_string(f.at.column);
  if (std::string where = WhereOf(f); !where.empty()) place += " " + where;
  return place;
}

// Leaves in_baseline alone: findings left out of the report are for the caller to count.
void FindingTotals::Count(const Finding& f) {
  if (f.severity() == Severity::Error) ++errors;
  if (f.severity() == Severity::Warning) ++warnings;
  if (f.severity() == Severity::Note) ++notes;
  ++by_kind[f.code()];
}

FindingTotals TotalsOf(const std::vector<Finding>& findings) {
  FindingTotals t;
  for (const Finding& f : findings) t.Count(f);
  return t;
}

std::string TotalsText(const FindingTotals& t) {
  return Counted(t.errors, "error") + ", " + Counted(t.warnings, "warning") + ", " + Counted(t.notes, "note");
}

std::string FindingLine(const Finding& f, const ReportFolders& folders, bool colour) {
  const char* bold = colour ? "\x1b[1m" : "";
  const char* tint = colour ? ColourOf(f.severity()) : "";
  const char* reset = colour ? "\x1b[0m" : "";
  // Without colour the three codes are empty strings, so one expression serves both forms. Each
  // coloured part ends in its own reset, which leaves the message uncoloured.
  std::string line = bold + Located(f.at, folders) + ":" + reset + " " + tint + SeverityName(f.severity()) + ":" +
                     reset + " " + bold + f.code() + reset + ": ";
  std::string where = WhereOf(f);
  if (!where.empty()) line += Cp437GlyphsToUtf8(where) + ": ";
  line += Cp437GlyphsToUtf8(f.message);
  if (!f.source.file.empty()) line += " (" + Located(f.source, folders) + ")";
  return line;
}

std::unique_ptr<ReportWriter> MakeReportWriter(ReportFormat format, const ReportFolders& folders, bool colour,
                                               ReportWriter::Output out) {
  switch (format) {
    case ReportFormat::Json: return std::make_unique<JsonWriter>(folders, std::move(out));
    case ReportFormat::Sarif: return MakeSarifWriter(folders, std::move(out));
    // Text leaves the switch for the return below, which also serves a value outside the
    // enumeration.
    case ReportFormat::Text: break;
  }
  return std::make_unique<TextWriter>(folders, colour, std::move(out));
}

std::string FindingReport(const std::vector<Finding>& findings, const ReportFolders& folders, ReportFormat format) {
  std::string out;
  // The callback holds out by reference; out is declared first and so outlives the writer.
  std::unique_ptr<ReportWriter> w = MakeReportWriter(format, folders, false, [&](std::string_view s) { out += s; });
  for (const Finding& f : findings) w->Add(f);
  w->Finish(TotalsOf(findings));
  return out;
}
