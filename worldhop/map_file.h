// MAP.DAT screen by screen into KMAP.DAT, with the map index entries that
// tie each written screen to its KELN screen number.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "basics/text.h"
#include "host/host_fs.h"
#include "host/screen.h"
#include "layouts/kmap_dat.h"
#include "layouts/map_dat.h"
#include "worldhop_state.h"

// Converts one MAP.DAT record into the bytes written for it to KMAP.DAT:
// the KelnScreen and its hot-spot records. out is reused between screens.
void ConvertScreen(std::string_view record, std::string& out);
// The same bytes appended to out.
void AppendScreen(std::string_view record, std::string& out);

// A script hot spot's statement before KMAP.DAT's room cuts it: the chain
// to file (".REF" left out) at label, cut as FitLabel cuts it.
Text HotSpotChain(Text file, const Text& label);
// A screen's script reference before KMAP.DAT's room cuts it: file up to
// its ".REF", "#" and the label as the script defines it, in capitals.
Text ScreenScriptReference(Text file, const Text& label);

// Prefix and label, the label shortened to fit the room that the script
// converter leaves labels of a script with that prefix.
Text FitLabel(const Text& prefix, const Text& label);

// How the map conversion ended.
enum class MapsOutcome { kDone, kStopped };

// Called once for every whole MAP.DAT record, after its conversion, with
// its screen written to kmap.
using MapRecordDone = std::function<void()>;

// Reads maps record by record, writes every placed screen to kmap and fills
// the counters and MapIndexList of state. Draws the progress line at the
// cursor. A waiting key press stops the conversion between two records
// (kStopped). A failed write to kmap throws FileError; a failed read of
// maps ends the input and is noted in state (MapReadFailed, ReadFailure).
MapsOutcome ConvertMaps(WorldhopState& state, ByteSource& maps, ByteSink& kmap, Screen& screen,
                        const MapRecordDone& record_done = {});

// Appends the entries to kworld; each entry that cannot be written is
// reported on the screen. Returns the number of such entries.
int WriteMapIndex(const std::vector<MapIndexEntry>& entries, ByteSink& kworld, Screen& screen);
