// Arbitrary WORLD.DAT and MAP.DAT bytes, in the form of fuzz_world (two
// bytes of WORLD.DAT length, WORLD.DAT, then MAP.DAT), through brax2keln's
// check and picture: once over the KELN world converted from them, once
// with the same bytes taken as KWORLD.DAT and KMAP.DAT as they might lie.
#include <cstddef>
#include <cstdint>
#include <string>

#include "check.h"
#include "convert.h"
#include "preview.h"

namespace {

// A script with a label, a jump, a chain and a computed jump, so that the
// hot spots and screens of the world have something to meet.
const char kScript[] =
    "; town\r\n@#start\r\n@do goto end\r\n@run sleep in inn\r\n@do goto room`p20\r\n@#end\r\n@closescript\r\n";

void CheckAndDraw(const Brax2Folder& brax2, const KelnFolder& keln) {
  std::vector<Finding> findings = CheckMigration(brax2, keln);
  const std::string report = FindingReport(findings);
  if (report.empty() || report.back() != '\n') __builtin_trap();
  for (ReportFormat format : {ReportFormat::Json, ReportFormat::Sarif}) {
    const std::string json = FindingReport(findings, {"brax2", "keln"}, format);
    if (json.front() != '{' || json.substr(json.size() - 2) != "}\n") __builtin_trap();
  }
  const std::string page = BuildPreview(brax2, keln, findings);
  if (page.find("</html>") == std::string::npos) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t world_len = static_cast<std::size_t>(data[0] | (data[1] << 8));
  if (world_len > size - 2) world_len = size - 2;
  const std::string world(reinterpret_cast<const char*>(data + 2), world_len);
  const std::string maps(reinterpret_cast<const char*>(data + 2 + world_len), size - 2 - world_len);
  MemoryFileSystem fs("/fuzz");
  fs.WriteFile("brax2/WORLD.DAT", world);
  fs.WriteFile("brax2/MAP.DAT", maps);
  fs.WriteFile("brax2/TOWN.REF", kScript);
  fs.WriteFile("keln/TOWN.KSC", ConvertScriptBytes("TOWN.REF", kScript, {}));
  KelnWorldBytes converted = ConvertWorldBytes(world, maps);
  fs.WriteFile("keln/KWORLD.DAT", converted.kworld);
  fs.WriteFile("keln/KMAP.DAT", converted.kmap);
  CheckAndDraw(ListBrax2Folder(fs, "brax2"), ListKelnFolder(fs, "keln"));

  fs.WriteFile("keln/KWORLD.DAT", world);
  fs.WriteFile("keln/KMAP.DAT", maps);
  CheckAndDraw(ListBrax2Folder(fs, "brax2"), ListKelnFolder(fs, "keln"));
  return 0;
}
