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

std::string ConvertScriptBytes(const std::string& ref_name, const std::string& ref_bytes,
                               ScriptSwitches switches, ScriptObserver* observer) {
  ScriptState s;
  s.NoIndent = switches.NoIndent;
  s.TrimLabels = switches.TrimLabels;
  s.ScriptInName = ref_name;
  s.ScriptOutName = KscNameFor(ref_name);
  s.Observer = observer;
  StringSource in(ref_bytes);
  StringSink out;
  TextReader reader(in);
  TextWriter writer(out);
  s.ScriptIn = &reader;
  s.ScriptOut = &writer;
  RunScriptPass(s);
  return out.data();
}

KelnWorldBytes ConvertWorldBytes(const std::string& world, const std::string& maps,
                                 const std::function<void()>& on_record) {
  WorldhopState state;
  std::string record;
  StringSource world_in(world);
  ReadSourceRecord(world_in, record);
  state.World = DecodeSourceWorld(record);

  StringSink kworld;
  StringSink kmap;
  std::string record_bytes = BuildKelnWorld(state.World);
  kworld.Write(record_bytes.data(), record_bytes.size());
  // Without screen control the map conversion draws nothing and sees no key.
  MemoryScreen screen(false);
  StringSource maps_in(maps);
  ConvertMaps(state, maps_in, kmap, screen, on_record);
  WriteMapIndex(state.MapIndexList, kworld, screen);

  KelnWorldBytes out;
  out.kworld = kworld.data();
  out.kmap = kmap.data();
  out.maps_read = state.MapsRead;
  out.partial_map_bytes = state.PartialMapBytes;
  out.screens = state.ScreenCount;
  return out;
}

std::string ConvertItemBytes(const std::string& items) {
  ItemFile file;
  StringSource in(items);
  ReadItems(in, file);
  StringSink sink;
  TextWriter out(sink);
  WriteItemList(file, out);
  return sink.data();
}
