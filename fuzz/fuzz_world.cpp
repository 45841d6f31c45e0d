// Arbitrary WORLD.DAT and MAP.DAT bytes through the world and map file
// conversion in memory. The first two bytes (little-endian) say how many of
// the following bytes are WORLD.DAT; the rest is MAP.DAT.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/host_fs.h"
#include "host/screen.h"
#include "map_file.h"
#include "world_file.h"
#include "worldhop_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t world_len = static_cast<std::size_t>(data[0] | (data[1] << 8));
  if (world_len > size - 2) world_len = size - 2;
  std::string world_bytes(reinterpret_cast<const char*>(data + 2), world_len);
  std::string map_bytes(reinterpret_cast<const char*>(data + 2 + world_len), size - 2 - world_len);

  WorldhopState state;
  StringSource world_source(world_bytes);
  std::string record;
  ReadSourceRecord(world_source, record);
  if (record.size() > kSourceWorldSize) __builtin_trap();
  state.World = DecodeSourceWorld(record);
  const std::string keln_world = BuildKelnWorld(state.World);
  if (keln_world.size() != kKelnWorldSize) __builtin_trap();
  (void)KelnWorldName(state.World);

  MemoryScreen screen(true);
  StringSource maps(map_bytes);
  StringSink kmap;
  StringSink kworld;
  kworld.Write(keln_world.data(), keln_world.size());
  ConvertMaps(state, maps, kmap, screen);
  WriteMapIndex(state.MapIndexList, kworld, screen);

  // Each placed screen has one index entry pointing at its record, inside
  // KMAP.DAT, in file order; and never more screens than whole records.
  if (state.MapIndexList.size() != state.ScreenCount) __builtin_trap();
  if (state.ScreenCount > map_bytes.size() / kSourceMapSize) __builtin_trap();
  if (kworld.Size() != kKelnWorldSize + kMapIndexEntrySize * state.MapIndexList.size()) __builtin_trap();
  std::uint64_t last = 0;
  for (std::size_t i = 0; i < state.MapIndexList.size(); ++i) {
    const MapIndexEntry& e = state.MapIndexList[i];
    if (e.offset + kKelnScreenSize > kmap.Size()) __builtin_trap();
    if (i > 0 && e.offset <= last) __builtin_trap();
    last = e.offset;
  }
  return 0;
}
