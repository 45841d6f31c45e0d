#include "preview.h"

#include <map>

#include "keln_world.h"
#include "map_file.h"
#include "world_file.h"
#include "world_page.h"

namespace {

// The scripts of both folders by base name ("GATE"): the KSC and the REF.
std::map<std::string, std::pair<const NamedFile*, const NamedFile*>> ScriptsByName(const Brax2Folder& brax2,
                                                                                    const KelnFolder& keln) {
  std::map<std::string, std::pair<const NamedFile*, const NamedFile*>> out;
  auto base = [](const std::string& name) { return name.substr(0, name.find('.')); };
  for (const NamedFile& f : keln.scripts) out[base(f.name)].first = &f;
  for (const NamedFile& f : brax2.scripts) out[base(f.name)].second = &f;
  return out;
}

}  // namespace

void WritePreview(ByteSink& out, const Brax2Folder& brax2, const KelnFolder& keln, const std::vector<Finding>& findings,
                  ScriptSwitches switches) {
  std::string record;
  StringSource in(brax2.world);
  ReadSourceRecord(in, record);
  SourceWorld source = DecodeSourceWorld(record);
  KelnWorld world = ReadKelnWorld(keln.kworld, keln.kmap, &source);
  WorldPage page(out, world.name);
  for (const KelnScreenRecord& s : world.screens) page.Screen(s);
  // The screens that MAP.DAT holds and the world shows nowhere, converted
  // one at a time as worldhop would.
  std::size_t records = brax2.maps.size() / kSourceMapSize;
  std::vector<int> placed = PlacementOf(source, records);
  std::string one;
  for (std::size_t r = 1; r <= records; ++r) {
    if (placed[r] != 0) continue;
    one.clear();
    ConvertScreen(std::string_view(brax2.maps).substr((r - 1) * kSourceMapSize, kSourceMapSize), one);
    KelnWorld converted = ReadKelnWorld(std::string(), one, nullptr);
    if (converted.screens.empty()) continue;
    converted.screens.front().record = static_cast<int>(r);
    page.UnplacedScreen(converted.screens.front());
  }
  for (const auto& [base, files] : ScriptsByName(brax2, keln)) {
    auto [ksc, ref] = files;
    PageScript s;
    s.base = base;
    if (ksc != nullptr) {
      s.ksc_name = ksc->name;
      s.ksc = ksc->bytes;
    }
    if (ref != nullptr) {
      s.ref_name = ref->name;
      s.ref = ref->bytes;
      LineAnchors anchors;
      std::string fresh = ConvertScriptBytes(ref->name, ref->bytes, switches, &anchors);
      if (ksc != nullptr && fresh == ksc->bytes) s.anchors = anchors.anchors();
    }
    page.Script(s);
  }
  for (const Finding& f : findings) page.Finding(f);
  page.Finish();
}

std::string BuildPreview(const Brax2Folder& brax2, const KelnFolder& keln, const std::vector<Finding>& findings,
                         ScriptSwitches switches) {
  StringSink out;
  WritePreview(out, brax2, keln, findings, switches);
  return out.data();
}
