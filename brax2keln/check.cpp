/*
 * Gathers the source world, the converted world and what the KSC scripts define into one
 * WorldView, then compares them and hands each mismatch to a sink as a Finding. The order of
 * gathering matters: the source world decides which MAP.DAT records are decoded whole, and the
 * script index and reached screens must be complete before anything is judged. The check functions
 * only read the view.
 */
#include "check.h"

#include <algorithm>
#include <map>
#include <set>

#include "basics/map_number.h"
#include "keln_world.h"
#include "ksc_script.h"
#include "layouts/binary.h"
#include "layouts/kmap_dat.h"
#include "layouts/map_dat.h"
#include "map_file.h"
#include "host/streams.h"
#include "script_check.h"

namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The world as the checks of its screens see it.
struct WorldView {
  SourceWorld source;
  // MAP.DAT as read one record at a time: the records the world places
  // whole (their screens' checks look into them), the others by name only,
  // so that a MAP.DAT of many screens shown nowhere is not held.
  std::size_t map_records = 0;
  // Keyed by MAP.DAT record number, the same number a KELN screen carries in its record field.
  std::map<int, Brax2Map> placed_maps;
  std::vector<std::pair<int, std::string>> unplaced_maps;  // record, plain name
  KelnWorld keln;
  std::set<int> indexed;           // KELN screen numbers of the index
  std::set<int> reached;           // screens a warp or a script's "LD ^1, n" leads to
  // Borrowed, and null until CheckMigration has filled the index; the screen checks use it without
  // a test, so it must be set before CheckScreens runs.
  const ScriptsIndex* scripts = nullptr;

  // Null when the screen's record is not among the placed maps; callers then skip the comparison
  // with the BRAX2 original.
  const Brax2Map* MapOf(const KelnScreenRecord& s) const {
    auto found = placed_maps.find(s.record);
    return found == placed_maps.end() ? nullptr : &found->second;
  }
};

// The fingerprint is made from the code, screen number and cell, not from the message or the
// screen's name, so rewording or renaming leaves an accepted finding accepted. Findings about a
// whole screen pass 0,0 as their cell. Two findings of one code on the same cell share a
// fingerprint.
Finding ScreenFinding(const KelnScreenRecord& s, int x, int y, Kind kind, std::string message) {
  Finding f;
  f.kind = kind;
  f.at.side = Side::Keln;
  f.at.file = "KMAP.DAT";
  f.screen = s.number;
  f.screen_name = PlainName(s.name);
  f.x = x;
  f.y = y;
  f.message = std::move(message);
  f.fingerprint = FingerprintOf(std::string(f.code()) + "\nKMAP.DAT\n" + std::to_string(s.number) + " " +
                                    std::to_string(x) + "," + std::to_string(y),
                                0);
  return f;
}

// " (BRAX2 map 842)" for a screen number on the BRAX2 part of the grid.
std::string Brax2Name(int screen) {
  int n = Brax2MapOf(screen);
  return n > 0 ? " (BRAX2 map " + std::to_string(n) + ")" : "";
}

// The first chain gives at most one finding, going from no reference at all to a label the script
// lacks. The test for a cut reference is separate and can add a second.
void CheckScriptReference(const WorldView& w, const KelnScreenRecord& s, FindingSink& sink) {
  auto [script, label] = SplitScriptReference(s.script.view());
  if (script.empty() && label.empty()) {
    sink.Add(ScreenFinding(s, 0, 0, Kind::NoEntry, "the screen runs no script when a player enters it"));
  } else if (script.empty()) {
    sink.Add(ScreenFinding(s, 0, 0, Kind::ScreenNoScript,
                           "the screen's script " + s.script.str() + " names a label but no script"));
  } else if (!w.scripts->Holds(script)) {
    sink.Add(ScreenFinding(s, 0, 0, Kind::ScreenNoScript,
                           "the screen's script " + s.script.str() + " names " + script + ".KSC, which the KELN folder lacks"));
  } else if (!label.empty() && !w.scripts->Defines(script, label)) {
    sink.Add(ScreenFinding(s, 0, 0, Kind::ScreenUndef,
                           "the screen's script " + s.script.str() + ": " + script + ".KSC defines no label " + label));
  }
  if (const Brax2Map* m = w.MapOf(s)) {
    // The KELN record holds only what fitted, so the full reference is rebuilt from the BRAX2 map
    // to learn its length. One that fills the room exactly was not cut.
    Text full = ScreenScriptReference(m->script_file, m->script_label);
    if (full.size() > kScriptRefRoom) {
      sink.Add(ScreenFinding(s, 0, 0, Kind::ScreenCut,
                             "the script reference " + full.str() + " was cut to 17 characters: " + s.script.str()));
    }
  }
}

// Checks a warp's target or a script's name and label, then compares the statement with its BRAX2
// source. A warp returns early, so it never reaches the script and length tests.
void CheckHotSpot(const WorldView& w, const KelnScreenRecord& s, const KelnHotSpot& h, FindingSink& sink) {
  const std::string st = h.statement.str();
  if (h.warp) {
    const auto [screen, x, y] = *h.warp;
    // The cell is judged only when the screen exists, so a bad warp gives one finding. Cells count
    // from 1: 80,20 passes, while 0,5 and 81,5 are reported.
    if (w.indexed.count(screen) == 0) {
      sink.Add(ScreenFinding(s, h.x, h.y, Kind::WarpNoScreen,
                             "warp " + st + ": the world's index holds no screen " + std::to_string(screen) +
                                 Brax2Name(screen)));
    } else if (x < 1 || x > static_cast<int>(kScreenColumns) || y < 1 || y > static_cast<int>(kScreenRows)) {
      sink.Add(ScreenFinding(s, h.x, h.y, Kind::WarpOffscreen,
                             "warp " + st + ": the cell " + std::to_string(x) + "," + std::to_string(y) +
                                 " lies off the 80 x 20 screen"));
    }
    return;
  }
  if (st.substr(0, 4) == "KSX ") {
    auto [script, label] = SplitScriptReference(st);
    if (script.empty()) {
      sink.Add(ScreenFinding(s, h.x, h.y, Kind::HotNoScript, "hot spot " + st + ": names no script"));
    } else if (!w.scripts->Holds(script)) {
      sink.Add(ScreenFinding(s, h.x, h.y, Kind::HotNoScript,
                             "hot spot " + st + ": no script " + script + ".KSC in the KELN folder"));
    } else if (!label.empty() && !w.scripts->Defines(script, label)) {
      sink.Add(ScreenFinding(s, h.x, h.y, Kind::HotUndef,
                             "hot spot " + st + ": " + script + ".KSC defines no label " + label));
    }
  }
  if (const Brax2Map* m = w.MapOf(s)) {
    for (const Brax2Map::Spot& b : m->spots) {
      // A source spot belongs to this hot spot when it lies on the same cell and has no target
      // column. The first such spot decides; the break leaves later ones on that cell uncompared.
      if (b.x != h.x || b.y != h.y || b.target_x > 0) continue;
      Text full = HotSpotChain(b.file, b.label);
      if (full.size() > kStatementRoom) {
        sink.Add(ScreenFinding(s, h.x, h.y, Kind::HotCut,
                               "hot spot " + full.str() + " was cut to 20 characters, so it runs " + st));
      }
      break;
    }
  }
}

void CheckScreens(const WorldView& w, FindingSink& sink) {
  for (const KelnScreenRecord& s : w.keln.screens) {
    CheckScriptReference(w, s, sink);
    for (const KelnHotSpot& h : s.spots) CheckHotSpot(w, s, h, sink);
    // Screens with a negative number are exempt from this test.
    if (s.number >= 0 && w.reached.count(s.number) == 0) {
      sink.Add(ScreenFinding(s, 0, 0, Kind::Unreached, "no warp and no script leads to this screen"));
    }
  }
}

// Leaves the fingerprint unset: each caller adds it from the record or position number, which this
// function does not know.
Finding Brax2Finding(const char* file, Kind kind, std::string message) {
  Finding f;
  f.kind = kind;
  f.at.side = Side::Brax2;
  f.at.file = file;
  f.message = std::move(message);
  return f;
}

// Needs w.source to be decoded already, since that tells which records are shown. map_records
// counts every record, placed or not, and CheckPositions later uses it as the upper bound of valid
// record numbers.
void ReadMapRecords(const Brax2Folder& brax2, WorldView& w) {
  const std::vector<bool> shown = ShownRecords(w.source);
  ForEachMapRecord(brax2, [&](std::string_view record, int k) {
    ++w.map_records;
    // A MAP.DAT can hold more records than shown has entries; those beyond its end count as
    // unplaced.
    if (static_cast<std::size_t>(k) < shown.size() && shown[static_cast<std::size_t>(k)]) {
      w.placed_maps.emplace(k, DecodeBrax2Map(record, k));
    } else {
      w.unplaced_maps.emplace_back(k, PlainName(GetText(record, kMapNameAt, kMapNameRoom)));
    }
    return true;
  });
}

void CheckMapRecords(const WorldView& w, FindingSink& sink) {
  for (const auto& [record, name] : w.unplaced_maps) {
    Finding f = Brax2Finding("MAP.DAT", Kind::MapUnplaced,
                             "the screen " + Quoted(name) + " is shown at no BRAX2 position and was left out");
    f.record = record;
    // The name is left out of the fingerprint, so renaming the screen does not bring an accepted
    // finding back.
    f.fingerprint = FingerprintOf(std::string(f.code()) + "\nMAP.DAT\n" + std::to_string(record), 0);
    sink.Add(std::move(f));
  }
}

// Reports positions whose KELN screen stays empty though WORLD.DAT names a record for them. If
// positions 5 and 9 both show record 3 and placed[3] is 5, position 5 passes and 9 is reported
// with 5 as the place where the map went.
void CheckPositions(const WorldView& w, FindingSink& sink) {
  std::vector<int> placed = PlacementOf(w.source, w.map_records);
  for (int n = 1; n <= kMapPositions; ++n) {
    int k = w.source.PositionMapAt(n);
    if (k <= 0) continue;
    std::string message;
    // This test must come before placed is indexed, as it keeps k within the records read.
    if (static_cast<std::size_t>(k) > w.map_records) {
      message = "shows MAP.DAT record " + std::to_string(k) + ", which MAP.DAT does not hold";
    } else if (placed[static_cast<std::size_t>(k)] != n) {
      int first = placed[static_cast<std::size_t>(k)];
      // at() throws for a record that is not in placed_maps, so this relies on ReadMapRecords
      // having decoded every record that a position shows.
      message = "shows MAP.DAT record " + std::to_string(k) + " (" + PlainName(w.placed_maps.at(k).name) +
                "), which KELN places once, at position " + std::to_string(first) + " (screen " +
                std::to_string(TranslateMapNumber(first)) + ")";
    } else {
      continue;
    }
    Finding f = Brax2Finding("WORLD.DAT", Kind::PositionEmpty,
                             message + "; KELN screen " + std::to_string(TranslateMapNumber(n)) + " stays empty");
    f.position = n;
    f.fingerprint = FingerprintOf(std::string(f.code()) + "\nWORLD.DAT\n" + std::to_string(n), 0);
    sink.Add(std::move(f));
  }
}

// A listed file with its bytes, named as it lies in its folder.
ScriptFileView ViewOf(const ListedFolder& folder, const ListedFile* f, const std::string& bytes) {
  ScriptFileView v;
  // A name found in only one folder has a null file on the other side; its view stays as
  // constructed, without present being set.
  if (f == nullptr) return v;
  v.present = true;
  v.disk_name = f->DiskName(folder.dir);
  v.bytes = bytes;
  return v;
}

// Cuts at the last dot only, so "A.B.REF" gives "A.B"; a name without a dot comes back whole,
// because rfind's npos then serves as the length.
std::string BaseName(const std::string& name) { return name.substr(0, name.rfind('.')); }

class ListSink : public FindingSink {
 public:
  explicit ListSink(std::vector<Finding>& out) : out_(out) {}
  void Add(Finding f) override { out_.push_back(std::move(f)); }

 private:
  // Not owned: the list must outlive the sink.
  std::vector<Finding>& out_;
};

}  // namespace

void CheckMigration(const Brax2Folder& brax2, const KelnFolder& keln, ScriptSwitches switches, FindingSink& sink) {
  WorldView w;
  std::string record;
  StringSource in(brax2.Read(brax2.world));
  ReadSourceRecord(in, record);
  w.source = DecodeSourceWorld(record);
  ReadMapRecords(brax2, w);
  w.keln = ReadKelnWorld(keln.Read(keln.kworld), keln.Read(keln.kmap), &w.source);
  for (const auto& e : w.keln.index) w.indexed.insert(e.screen);

  // What every script defines and which screens scripts load, before any
  // script is checked.
  ScriptsIndex scripts;
  // A script may call a label in one that sorts after it, hence this full pass beforehand. The
  // bytes are read again for the check below rather than held for all scripts at once.
  for (const ListedFile& f : keln.scripts) {
    KscScript k = ReadKscScript(f.name, keln.Read(f));
    scripts.Add(k);
    for (const KscMapLoad& m : k.maps_loaded) w.reached.insert(m.screen);
  }
  for (const KelnScreenRecord& s : w.keln.screens) {
    for (const KelnHotSpot& h : s.spots) {
      // Warps from every screen count, even one that leads back to its own screen.
      if (h.warp) w.reached.insert(h.warp->screen);
    }
  }
  w.scripts = &scripts;

  // Each REF script with its KSC script, by name, one pair at a time.
  std::map<std::string, std::pair<const ListedFile*, const ListedFile*>> pairs;
  // Indexing creates a missing entry with two null pointers, so a script without a partner keeps
  // null on the other side and is still checked. The pointers refer to elements of the folders'
  // own lists, and the map's order makes the scripts come out sorted by name.
  for (const ListedFile& f : brax2.scripts) pairs[BaseName(f.name)].first = &f;
  for (const ListedFile& f : keln.scripts) pairs[BaseName(f.name)].second = &f;
  ScriptContext context{&scripts, &w.indexed, switches};
  for (const auto& [name, files] : pairs) {
    const std::string ref = files.first ? brax2.Read(*files.first) : std::string();
    const std::string ksc = files.second ? keln.Read(*files.second) : std::string();
    ScriptInputs inputs{name, ViewOf(brax2, files.first, ref), ViewOf(keln, files.second, ksc)};
    for (Finding& f : CheckScript(inputs, context)) sink.Add(std::move(f));
  }

  CheckScreens(w, sink);
  CheckMapRecords(w, sink);
  CheckPositions(w, sink);
}

std::vector<Finding> CheckMigration(const Brax2Folder& brax2, const KelnFolder& keln, ScriptSwitches switches) {
  std::vector<Finding> out;
  ListSink sink(out);
  CheckMigration(brax2, keln, switches, sink);
  return out;
}
