/*
 * Draws the page from the two folders, reading screens and scripts one by one rather than as whole
 * lists. The constructor decodes the world and hands over the placed screens, then the unplaced
 * ones; Add passes findings on; Finish pairs the scripts by base name and ends the page. That
 * order of calls is the order of the page's parts, because each call goes straight to the page.
 * Both folders are held by reference and must outlive the writer.
 */
#include "preview.h"

#include <map>
#include <memory>

#include "keln_world.h"
#include "layouts/binary.h"
#include "layouts/kmap_dat.h"
#include "map_file.h"
#include "world_file.h"
#include "world_page.h"

namespace {

// The scripts of both folders by base name ("GATE"): the KSC and the REF.
std::map<std::string, std::pair<const ListedFile*, const ListedFile*>> ScriptsByName(const Brax2Folder& brax2,
                                                                                      const KelnFolder& keln) {
  std::map<std::string, std::pair<const ListedFile*, const ListedFile*>> out;
  // Without a dot, find gives npos and the whole name is the base. HALL.KSC and HALL.REF both come
  // under "HALL".
  auto base = [](const std::string& name) { return name.substr(0, name.find('.')); };
  // A new entry starts as two null pointers, so a script present in one folder only leaves the
  // other side null. The pointers lead into the folders' own lists.
  for (const ListedFile& f : keln.scripts) out[base(f.name)].first = &f;
  for (const ListedFile& f : brax2.scripts) out[base(f.name)].second = &f;
  return out;
}

// The screens of KMAP.DAT one at a time, as it is read: each screen's
// bytes go through ReadKelnWorld alone, and take their number from the
// world's index.
template <typename Each>
void ForEachKelnScreen(ByteSource& kmap, const KelnWorld& index, const SourceWorld& source, Each each) {
  std::map<std::size_t, int> number;
  for (const KelnIndexEntry& e : index.index) number.emplace(e.offset, e.screen);
  std::string one;
  for (std::size_t at = 0;; ) {
    // Cuts the buffer back to the fixed part, since the last screen may have left it longer by its
    // hot spots. The count in that part tells how many more bytes belong to this screen. A file
    // that ends inside either part ends the walk, and the broken screen is not passed on.
    one.resize(kKelnScreenSize);
    if (ReadFully(kmap, one.data(), one.size()) != one.size()) return;
    std::size_t count = GetU16(one, kHotSpotCountAt);
    one.resize(kKelnScreenSize + count * kHotSpotRecordSize);
    std::size_t rest = one.size() - kKelnScreenSize;
    if (ReadFully(kmap, one.data() + kKelnScreenSize, rest) != rest) return;
    KelnWorld w = ReadKelnWorld(std::string(), one, nullptr);
    if (w.screens.empty()) return;
    KelnScreenRecord& s = w.screens.front();
    s.offset = at;
    // The offset is what ties a screen to the index. A screen that the index does not list is
    // still passed on, without a number from it.
    if (auto n = number.find(at); n != number.end()) {
      s.number = n->second;
      s.brax2_map = Brax2MapOf(s.number);
      if (s.brax2_map > 0) s.record = source.PositionMapAt(s.brax2_map);
    }
    each(s);
    at += one.size();
  }
}

}  // namespace

PreviewWriter::PreviewWriter(ByteSink& out, const Brax2Folder& brax2, const KelnFolder& keln, ScriptSwitches switches)
    : brax2_(brax2), keln_(keln), switches_(switches) {
  std::string record;
  StringSource in(brax2.Read(brax2.world));
  ReadSourceRecord(in, record);
  const SourceWorld source = DecodeSourceWorld(record);
  const KelnWorld index = ReadKelnWorld(keln.Read(keln.kworld), std::string(), nullptr);
  page_ = std::make_unique<WorldPage>(out, index.name);
  ForEachKelnScreen(*keln.Open(keln.kmap), index, source, [&](const KelnScreenRecord& s) { page_->Screen(s); });
  // The screens that MAP.DAT holds and the world shows nowhere, read and
  // converted one at a time as worldhop would.
  std::size_t records = static_cast<std::size_t>(brax2.maps.size / kSourceMapSize);
  std::vector<int> placed = PlacementOf(source, records);
  std::unique_ptr<ByteSource> maps = brax2.Open(brax2.maps);
  std::string map(kSourceMapSize, '\0'), converted;
  // The read stands in the condition so that placed records are read past too; otherwise r and the
  // bytes would drift apart. The division above drops a partial record at the end.
  for (std::size_t r = 1; r <= records && ReadFully(*maps, map.data(), map.size()) == map.size(); ++r) {
    if (placed[r] != 0) continue;
    converted.clear();
    ConvertScreen(map, converted);
    KelnWorld one = ReadKelnWorld(std::string(), converted, nullptr);
    if (one.screens.empty()) continue;
    one.screens.front().record = static_cast<int>(r);
    page_->UnplacedScreen(one.screens.front());
  }
}

// Defined here because unique_ptr needs the complete WorldPage to delete it, and the header only
// declares the class.
PreviewWriter::~PreviewWriter() = default;

void PreviewWriter::Add(const Finding& f) { page_->Finding(f); }

void PreviewWriter::Finish() {
  for (const auto& [base, files] : ScriptsByName(brax2_, keln_)) {
    auto [ksc_file, ref_file] = files;
    PageScript s;
    s.base = base;
    std::string ksc = ksc_file ? keln_.Read(*ksc_file) : std::string();
    std::string ref = ref_file ? brax2_.Read(*ref_file) : std::string();
    if (ksc_file) {
      s.ksc_name = ksc_file->name;
      s.ksc = ksc;
    }
    if (ref_file) {
      s.ref_name = ref_file->name;
      s.ref = ref;
      LineAnchors anchors;
      // The whole KSC must match byte for byte: one edited character leaves the anchors empty, and
      // the two texts go to the page without them.
      if (ksc_file && ConvertScriptBytes(ref_file->name, ref, switches_, &anchors) == ksc) s.anchors = anchors.anchors();
    }
    page_->Script(s);
  }
  page_->Finish();
}

void WritePreview(ByteSink& out, const Brax2Folder& brax2, const KelnFolder& keln, const std::vector<Finding>& findings,
                  ScriptSwitches switches) {
  PreviewWriter page(out, brax2, keln, switches);
  for (const Finding& f : findings) page.Add(f);
  page.Finish();
}

std::string BuildPreview(const Brax2Folder& brax2, const KelnFolder& keln, const std::vector<Finding>& findings,
                         ScriptSwitches switches) {
  StringSink out;
  WritePreview(out, brax2, keln, findings, switches);
  return out.data();
}
