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

// The KSC bytes of one REF script named ref_name ("GATE.REF").
std::string ConvertScriptBytes(const std::string& ref_name, const std::string& ref_bytes,
                               ScriptSwitches switches, ScriptObserver* observer = nullptr);
// "GATE.REF" gives "GATE.KSC", as quillon names its output.
std::string KscNameFor(const std::string& ref_name);

struct KelnWorldBytes {
  std::string kworld;
  std::string kmap;
  std::uint32_t maps_read = 0;       // whole MAP.DAT records
  std::size_t partial_map_bytes = 0; // of a partial last record
  std::uint16_t screens = 0;
};
// KWORLD.DAT and KMAP.DAT of a BRAX2 world; on_record runs once for every
// MAP.DAT record converted.
KelnWorldBytes ConvertWorldBytes(const std::string& world, const std::string& maps,
                                 const std::function<void()>& on_record = {});
// B2ITEMS.TXT of ITEMS.DAT.
std::string ConvertItemBytes(const std::string& items);
