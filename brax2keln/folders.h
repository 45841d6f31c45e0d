// The two folders of a migration as brax2keln holds them in memory: the
// BRAX2 inputs and the KELN outputs, each file by its upper-case 8.3 name.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct NamedFile {
  std::string name;   // "GATE.REF", "GATE.KSC"
  std::string bytes;
  std::string host_name;  // as it lies in its folder ("gate.ref"); empty when it is name
};

struct Brax2Folder {
  std::vector<NamedFile> scripts;  // the REF scripts, in name order
  std::string world;               // WORLD.DAT
  std::string maps;                // MAP.DAT
  std::optional<std::string> items;  // ITEMS.DAT, when there is one
};

struct KelnFolder {
  std::vector<NamedFile> scripts;  // the KSC scripts, in name order
  std::string kworld;              // KWORLD.DAT
  std::string kmap;                // KMAP.DAT
  std::optional<std::string> list; // B2ITEMS.TXT
};

// An input that is missing or cannot be read; message names it.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// dir with one closing "/" ("" stays "", the working directory).
std::string FolderPrefix(const std::string& dir);
// FolderPrefix of a folder that must exist; throws InputError.
std::string ExistingFolder(const std::string& dir);
// The whole file; throws InputError naming path.
std::string ReadWholeFile(const std::string& path);
// WORLD.DAT and MAP.DAT must be there; throws InputError.
Brax2Folder ReadBrax2Folder(const std::string& dir);
// KWORLD.DAT and KMAP.DAT must be there; throws InputError.
KelnFolder ReadKelnFolder(const std::string& dir);
