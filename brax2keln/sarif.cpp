/*
 * Writes findings as a SARIF log, as JSON text put together by hand and handed to an output
 * function piece by piece. Creating the writer sends the head with the rules and leaves the
 * results array open, Add sends one result object at a time, and Finish closes what the head
 * opened, so it has to come last. Results point back into the head by the position of their rule
 * and by the names of the two folders, so both sides must agree.
 */
#include "sarif.h"

#include "basics/cp437.h"

namespace {

// Readers of the log match results between runs by this name and its value, so another way to
// compute the value calls for another name.
constexpr const char* kFingerprintName = "brax2kelnFinding/v1";

// SARIF's levels are the names of the severities.
const char* LevelOf(Severity s) { return SeverityName(s); }

const char* BaseOf(Side side) { return side == Side::Brax2 ? "BRAX2_DIR" : "KELN_DIR"; }

std::string Text(std::string_view utf8) { return "{\"text\": " + JsonString(utf8) + "}"; }

// The rules stand in the order of AllKinds(), and Add gives the number of a kind as its ruleIndex,
// so that order must be the order of the enum.
std::string Rules() {
  std::string out;
  for (const KindInfo& k : AllKinds()) {
    const std::string help = std::string("What it means: ") + k.meaning + "\nWhy it matters: " + k.matters +
                             "\nHow to mend it: " + k.mend;
    out += std::string(out.empty() ? "\n" : ",\n") + "            {\"id\": " + JsonString(k.code) +
           ", \"shortDescription\": " + Text(k.summary) + ", \"fullDescription\": " + Text(k.meaning) +
           ", \"help\": " + Text(help) + ", \"defaultConfiguration\": {\"level\": \"" + LevelOf(k.severity) +
           "\"}, \"helpUri\": " + JsonString(std::string("man:brax2keln(1)#") + k.code) + "}";
  }
  return out;
}

std::string PhysicalLocation(const FilePlace& p) {
  std::string out = "{\"artifactLocation\": {\"uri\": " + JsonString(UriSegment(p.DiskName())) +
                    ", \"uriBaseId\": \"" + BaseOf(p.side) + "\"}";
  if (p.line > 0) {
    out += ", \"region\": {\"startLine\": " + std::to_string(p.line);
    if (p.column > 0) out += ", \"startColumn\": " + std::to_string(p.column);
    out += "}";
  }
  return out + "}";
}

class SarifWriter : public ReportWriter {
 public:
  SarifWriter(const ReportFolders& folders, Output out) : out_(std::move(out)) {
    out_(std::string("{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n  \"version\": \"2.1.0\",\n") +
         "  \"runs\": [\n    {\n      \"tool\": {\n        \"driver\": {\n          \"name\": \"brax2keln\",\n" +
         "          \"version\": \"" + KIT_VERSION + "\",\n          \"rules\": [" + Rules() +
         "\n          ]\n        }\n      },\n      \"originalUriBaseIds\": {\"BRAX2_DIR\": " + Base(folders.brax2) +
         ", \"KELN_DIR\": " + Base(folders.keln) + "},\n      \"columnKind\": \"unicodeCodePoints\",\n" +
         "      \"results\": [");
  }

  void Add(const Finding& f) override {
    const std::size_t rule = static_cast<std::size_t>(f.kind);
    std::string where = WhereOf(f);
    // The place and the message are joined first and converted together, as JsonString is to get
    // UTF-8.
    std::string message = Cp437ToUtf8((where.empty() ? "" : where + ": ") + f.message);
    std::string r = std::string(first_ ? "\n" : ",\n") + "        {\"ruleId\": " + JsonString(f.code()) +
                    ", \"ruleIndex\": " + std::to_string(rule) + ", \"level\": \"" + LevelOf(f.severity()) +
                    "\", \"message\": " + Text(message) + ", \"locations\": [{\"physicalLocation\": " +
                    PhysicalLocation(f.at) + "}]";
    if (!f.source.file.empty()) {
      const char* what = f.source.side == Side::Brax2 ? "the REF line it comes from" : "the KSC line it concerns";
      r += ", \"relatedLocations\": [{\"id\": 1, \"message\": " + Text(what) + ", \"physicalLocation\": " +
           PhysicalLocation(f.source) + "}]";
    }
    r += std::string(", \"partialFingerprints\": {\"") + kFingerprintName + "\": \"" + FingerprintText(f.fingerprint) + "\"}";
    std::string properties;
    // value goes in as finished JSON: numbers as they are, text through JsonString first.
    auto property = [&](const char* name, const std::string& value) {
      properties += std::string(properties.empty() ? "" : ", ") + "\"" + name + "\": " + value;
    };
    // Screen 0 counts as a screen, so none is below 0; for x, record and position 0 means none.
    if (f.screen >= 0) {
      property("screen", std::to_string(f.screen));
      property("screenName", JsonString(Cp437ToUtf8(f.screen_name)));
    }
    if (f.x > 0) {
      property("x", std::to_string(f.x));
      property("y", std::to_string(f.y));
    }
    if (f.record > 0) property("record", std::to_string(f.record));
    if (f.position > 0) property("position", std::to_string(f.position));
    if (!properties.empty()) r += ", \"properties\": {" + properties + "}";
    out_(r + "}");
    first_ = false;
  }

  // With no result first_ is still true and the array closes on the line that opened it.
  void Finish(const FindingTotals&) override { out_(std::string(first_ ? "]" : "\n      ]") + "\n    }\n  ]\n}\n"); }

 private:
  // A relative folder is tied to %SRCROOT%, which the reader of the log resolves. A relative name
  // such as "file:x" cannot pass for absolute, since FolderUri writes its colon as %3A.
  static std::string Base(const std::string& folder) {
    std::string uri = FolderUri(folder);
    bool absolute = uri.rfind("file:", 0) == 0;
    return "{\"uri\": " + JsonString(uri) + (absolute ? "" : ", \"uriBaseId\": \"%SRCROOT%\"") + "}";
  }

  Output out_;
  bool first_ = true;
};

}  // namespace

std::string UriSegment(std::string_view name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    // Unsigned, since a char of 0xE9 may be negative and would index hex out of range; as 233 it
    // gives 14 and 9, so "%E9".
    auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += hex[u >> 4];
      out += hex[u & 15];
    }
  }
  return out;
}

std::string FolderUri(std::string_view folder) {
  std::string path(folder);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  const bool absolute = drive || (!path.empty() && path.front() == '/');
  std::string out;
  std::size_t at = 0;
  if (drive) {
    out = "file:///" + path.substr(0, 2);
    at = 2;
  } else if (absolute) {
    // The third slash is the path's own, added by the loop after an empty first segment.
    out = "file://";
  }
  // Each segment encoded, the slashes between kept.
  while (at <= path.size()) {
    std::size_t slash = path.find('/', at);
    out += UriSegment(std::string_view(path).substr(at, slash == std::string::npos ? std::string::npos : slash - at));
    if (slash == std::string::npos) break;
    out += '/';
    at = slash + 1;
  }
  // An empty folder comes out as "./", the same as ".".
  if (out.empty()) out = ".";
  if (out.back() != '/') out += '/';
  return out;
}

std::unique_ptr<ReportWriter> MakeSarifWriter(const ReportFolders& folders, ReportWriter::Output out) {
  return std::make_unique<SarifWriter>(folders, std::move(out));
}
