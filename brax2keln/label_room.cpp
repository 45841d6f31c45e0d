/*
 * Finds labels that differ between the converted screens and the scripts by converting the shown
 * map records again in memory. Each reference in the converted screen is set against the label of
 * the source record, shortened to 8 characters as an untrimmed script defines it. The two are
 * walked side by side, so the offset into the converted screen must move in step with the source
 * entries that were converted.
 */
#include "label_room.h"

#include <algorithm>

#include "basics/dos_names.h"
#include "basics/labels.h"
#include "keln_world.h"
#include "layouts/binary.h"
#include "layouts/kmap_dat.h"
#include "layouts/map_dat.h"
#include "map_file.h"
#include "world_file.h"

namespace {

// The label part of a reference to FILE#LABEL, behind its "#".
std::string LabelOf(std::string_view reference) {
  std::size_t hash = reference.rfind('#');
  return hash == std::string_view::npos ? std::string() : std::string(reference.substr(hash + 1));
}

// The label as a script converted without trimming defines it.
std::string Untrimmed(const Text& label) { return ShortenLabel(label, 8).str(); }

}  // namespace

std::vector<TrimConflict> NoTrimConflicts(const Brax2Folder& brax2) {
  std::string world_record;
  {
    std::unique_ptr<ByteSource> world = brax2.Open(brax2.world);
    ReadSourceRecord(*world, world_record);
  }
  const SourceWorld world = DecodeSourceWorld(world_record);
  const std::vector<bool> shown = ShownRecords(world);

  std::vector<TrimConflict> out;
  std::string screen;
  // Letter case does not count as a difference: "NOTICEB" and "noticeb" agree, "noticeb" and
  // "noticebo" do not.
  auto differ = [](const std::string& kmap, const std::string& defined) { return UpperAscii(kmap) != UpperAscii(defined); };
  ForEachMapRecord(brax2, [&](std::string_view record, int number) {
    if (static_cast<std::size_t>(number) >= shown.size()) return false;
    if (!shown[static_cast<std::size_t>(number)]) return true;
    ConvertScreen(record, screen);

    Text script_label = GetText(record, kScriptLabelAt, Text::kMaxLength);
    std::string reference = GetText(screen, kScriptRefAt, kScriptRefRoom).str();
    if (!script_label.empty() && differ(LabelOf(reference), Untrimmed(script_label))) {
      out.push_back({number, reference, Untrimmed(script_label)});
    }
    // The records of the hot spots follow the screen in the order of the
    // entries they come from.
    std::size_t spot = kKelnScreenSize;
    // An entry with its position off the screen has no converted record, so spot stays where it
    // is. If entry 2 of 3 has x = 0, entry 3 is read one kHotSpotRecordSize behind the first.
    for (std::size_t j = 1; j <= kSourceHotSpotCount; ++j) {
      std::size_t at = SourceHotSpotAt(j);
      int x = GetU8(record, at + kHotXAt);
      int y = GetU8(record, at + kHotYAt);
      if (x < 1 || x > static_cast<int>(kScreenColumns) || y < 1 || y > static_cast<int>(kScreenRows)) continue;
      std::string statement = GetText(screen, spot + kStatementAt, kStatementRoom).str();
      // Moves on before the warp test below, because a warp has a converted record too; skipping
      // it first would pair later entries with the wrong statements.
      spot += kHotSpotRecordSize;
      Text label = GetText(record, at + kHotLabelAt, kHotLabelRoom);
      if (GetI8(record, at + kTargetXAt) > 0 || label.empty()) continue;  // a warp
      if (differ(LabelOf(statement), Untrimmed(label))) out.push_back({number, statement, Untrimmed(label)});
    }
    return true;
  });
  return out;
}
