/*
 * Joins the script, world and item conversions to byte sources and sinks, so that one body of code
 * serves streams and strings. The string forms wrap their input in a StringSource, call the stream
 * form and return what the StringSink gathered. The world conversion decodes WORLD.DAT first, then
 * converts the maps, and writes the map index behind the world last, since the maps yield that
 * index. A read that fails at the start comes back as a flag in the counts, a failed index write
 * as an exception.
 */
#include "convert.h"

#include "basics/text_ops.h"
#include "host/host_fs.h"
#include "host/screen.h"
#include "host/text_file.h"
#include "item_list.h"
#include "map_file.h"
#include "script_pass.h"
#include "world_file.h"

std::string KscNameFor(const std::string& ref_name) {
  PathParts parts = SplitPath(ref_name);
  return parts.name.str() + ".KSC";
}

void ConvertScript(const std::string& ref_name, ByteSource& in, ByteSink& out, ScriptSwitches switches,
                   ScriptObserver* observer) {
  ScriptState s;
  s.NoIndent = switches.NoIndent;
  s.TrimLabels = switches.TrimLabels;
  s.ScriptInName = ref_name;
  s.ScriptOutName = KscNameFor(ref_name);
  s.Observer = observer;
  TextReader reader(in);
  TextWriter writer(out);
  s.ScriptIn = &reader;
  s.ScriptOut = &writer;
  RunScriptPass(s);
}

std::string ConvertScriptBytes(const std::string& ref_name, const std::string& ref_bytes,
                               ScriptSwitches switches, ScriptObserver* observer) {
  StringSource in(ref_bytes);
  StringSink out;
  ConvertScript(ref_name, in, out, switches, observer);
  return out.data();
}

KelnWorldCounts ConvertWorld(ByteSource& world, ByteSource& maps, ByteSink& kworld, ByteSink& kmap,
                             const std::function<void()>& on_record) {
  WorldhopState state;
  KelnWorldCounts counts;
  std::string record;
  state.WorldReadFailed = !ReadSourceRecord(world, record, &state.ReadFailure);
  // A failed read that still gave some bytes goes on with the partial record; only one that gave
  // none ends here, with both sinks untouched.
  if (state.WorldReadFailed && record.empty()) {
    counts.world_unread = true;
    counts.read_failure = state.ReadFailure;
    return counts;
  }
  state.World = DecodeSourceWorld(record);
  kworld.Write(BuildKelnWorld(state.World));
  // Without screen control the map conversion draws nothing and sees no key.
  MemoryScreen screen(false);
  ConvertMaps(state, maps, kmap, screen, on_record);
  // By now kworld already holds the world, without its index. With MapsRead at 3, a later read
  // failure does not end here: the index of those maps is still written.
  if (state.MapReadFailed && state.MapsRead == 0) {
    counts.maps_unread = true;
    counts.read_failure = state.ReadFailure;
    return counts;
  }
  if (WriteMapIndex(state.MapIndexList, kworld, screen) != 0) {
    throw FileError(101, "KWORLD.DAT", "map index entries not written");
  }
  counts.maps_read = state.MapsRead;
  counts.partial_map_bytes = state.PartialMapBytes;
  counts.screens = state.ScreenCount;
  return counts;
}

KelnWorldBytes ConvertWorldBytes(const std::string& world, const std::string& maps,
                                 const std::function<void()>& on_record) {
  StringSource world_in(world);
  StringSource maps_in(maps);
  StringSink kworld;
  StringSink kmap;
  KelnWorldBytes out;
  // The cast assigns only the counts, the base part of out; the two strings follow once the sinks
  // are full.
  static_cast<KelnWorldCounts&>(out) = ConvertWorld(world_in, maps_in, kworld, kmap, on_record);
  out.kworld = kworld.data();
  out.kmap = kmap.data();
  return out;
}

void ConvertItems(ByteSource& items, ByteSink& list) {
  ItemFile file;
  ReadItems(items, file);
  TextWriter out(list);
  WriteItemList(file, out);
}

std::string ConvertItemBytes(const std::string& items) {
  StringSource in(items);
  StringSink sink;
  ConvertItems(in, sink);
  return sink.data();
}
