// The three conversions in memory, through the same code the three tools
// run: quillon's script pass, worldhop's world and map conversion and
// itemdump's list. The bytes are those the tools write.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "folders.h"
#include "script_state.h"

struct ScriptSwitches {
  bool NoIndent = false;    // quillon /N
  bool TrimLabels = true;   // no quillon /T
  friend bool operator==(const ScriptSwitches&, const ScriptSwitches&) = default;
};

// The KSC script of one REF script named ref_name ("GATE.REF"), read from
// in and written to out as the conversion goes, line by line.
void ConvertScript(const std::string& ref_name, ByteSource& in, ByteSink& out, ScriptSwitches switches,
                   ScriptObserver* observer = nullptr);
// The same in memory.
std::string ConvertScriptBytes(const std::string& ref_name, const std::string& ref_bytes,
                               ScriptSwitches switches, ScriptObserver* observer = nullptr);
// "GATE.REF" gives "GATE.KSC", as quillon names its output.
std::string KscNameFor(const std::string& ref_name);

struct KelnWorldCounts {
  std::uint32_t maps_read = 0;       // whole MAP.DAT records
  std::size_t partial_map_bytes = 0; // of a partial last record
  std::uint16_t screens = 0;
  bool world_unread = false;         // WORLD.DAT failed before its first byte
  bool maps_unread = false;          // MAP.DAT failed before its first whole record
  std::string read_failure;          // the host's reason of a failed read
};
// KWORLD.DAT and KMAP.DAT of a BRAX2 world, one MAP.DAT record at a time;
// on_record runs once for every MAP.DAT record converted. A failed write
// throws FileError.
KelnWorldCounts ConvertWorld(ByteSource& world, ByteSource& maps, ByteSink& kworld, ByteSink& kmap,
                             const std::function<void()>& on_record = {});
// The same in memory.
struct KelnWorldBytes : KelnWorldCounts {
  std::string kworld;
  std::string kmap;
};
KelnWorldBytes ConvertWorldBytes(const std::string& world, const std::string& maps,
                                 const std::function<void()>& on_record = {});
// B2ITEMS.TXT of ITEMS.DAT.
void ConvertItems(ByteSource& items, ByteSink& list);
std::string ConvertItemBytes(const std::string& items);
