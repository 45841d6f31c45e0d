// The state of one worldhop run, handed by reference through its steps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/staged_folder.h"
#include "world_file.h"

// One entry of the map index that follows the world record in KWORLD.DAT.
struct MapIndexEntry {
  std::uint16_t screen = 0;   // KELN screen number
  std::uint32_t offset = 0;   // of the screen's record in KMAP.DAT
  std::uint8_t flag = 0;      // 1 when the PositionByte of its place is 0
};

struct WorldhopState {
  std::string SourceDir;  // empty, or the BRAX2 directory ending in "/"
  std::string TargetDir;  // absolute, ending in "/", as the designer is shown it
  std::string TargetPath; // the same as typed ("" the working directory), for opening
  bool ForceOverwrite = false;
  // What a run stopped before this one left in the KELN folder, and what
  // became of it before anything else was done there.
  Recovery Recovered;

  SourceWorld World;
  std::vector<MapIndexEntry> MapIndexList;
  std::uint16_t ScreenCount = 0;   // screens written to KMAP.DAT
  std::int32_t UnplacedMaps = 0;   // MAP.DAT records the world shows nowhere
  std::uint64_t SourceSize = 0;    // bytes of WORLD.DAT and whole MAP.DAT records

  // What the designer is told about damaged input.
  std::size_t WorldBytesRead = 0;  // of the 6,231 of the world record
  bool WorldReadFailed = false;
  std::size_t PartialMapBytes = 0;  // of a partial record ending MAP.DAT
  bool MapReadFailed = false;
  std::string ReadFailure;          // the host's reason of the failed read
  std::uint32_t MapsRead = 0;       // whole records read from MAP.DAT
};
