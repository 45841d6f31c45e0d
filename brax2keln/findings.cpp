#include "findings.h"

#include <map>

#include "host/console.h"

namespace {

std::string Counted(int n, const char* one) {
  return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

std::string JsonString(const std::string& cp437) {
  std::string out = "\"";
  for (char c : Cp437ToUtf8(cp437)) {
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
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

std::string JsonNumber(int n, bool present) { return present ? std::to_string(n) : "null"; }

}  // namespace

std::string PlaceOf(const Finding& f) {
  std::string place = f.at.file;
  if (f.at.line > 0) place += ":" + std::to_string(f.at.line);
  if (f.screen >= 0) place += " screen " + std::to_string(f.screen) + " (" + f.screen_name + ")";
  if (f.record > 0) place += " record " + std::to_string(f.record);
  if (f.position > 0) place += " position " + std::to_string(f.position);
  if (f.x > 0) place += " " + std::to_string(f.x) + "," + std::to_string(f.y);
  return place;
}

std::string FindingLine(const Finding& f) {
  return PlaceOf(f) + ": " + SeverityName(f.severity()) + ": " + f.code() + ": " + f.message;
}

FindingTotals TotalsOf(const std::vector<Finding>& findings) {
  FindingTotals t;
  for (const Finding& f : findings) {
    if (f.severity() == Severity::Error) ++t.errors;
    if (f.severity() == Severity::Warning) ++t.warnings;
    if (f.severity() == Severity::Note) ++t.notes;
  }
  return t;
}

std::string TotalsText(const FindingTotals& t) {
  return Counted(t.errors, "error") + ", " + Counted(t.warnings, "warning") + ", " + Counted(t.notes, "note");
}

std::string FindingReport(const std::vector<Finding>& findings) {
  std::string out;
  std::map<std::string, std::pair<Severity, int>> kinds;
  for (const Finding& f : findings) {
    out += Cp437GlyphsToUtf8(FindingLine(f)) + "\n";
    auto [it, fresh] = kinds.emplace(f.code(), std::make_pair(f.severity(), 0));
    ++it->second.second;
  }
  if (!findings.empty()) out += "\n";
  for (const auto& [kind, count] : kinds) out += kind + ": " + Counted(count.second, SeverityName(count.first)) + "\n";
  out += TotalsText(TotalsOf(findings)) + "\n";
  return out;
}

std::string FindingJson(const std::vector<Finding>& findings) {
  std::string out = "[";
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const Finding& f = findings[i];
    out += i == 0 ? "\n" : ",\n";
    const int line = f.at.line > 0 ? f.at.line : f.record > 0 ? f.record : f.position;
    out += "  {\"kind\": " + JsonString(f.code()) + ", \"severity\": \"" + SeverityName(f.severity()) +
           "\", \"file\": " + JsonString(f.at.file) + ", \"line\": " + JsonNumber(line, line > 0) +
           ", \"screen\": " + JsonNumber(f.screen, f.screen >= 0) + ", \"x\": " + JsonNumber(f.x, f.x > 0) +
           ", \"y\": " + JsonNumber(f.y, f.x > 0) + ", \"message\": " + JsonString(f.message) + "}";
  }
  return out + (findings.empty() ? "]\n" : "\n]\n");
}
