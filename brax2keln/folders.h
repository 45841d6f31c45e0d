// The two folders of a migration as brax2keln reads them: the BRAX2 inputs
// and the KELN outputs, each file listed by its upper-case 8.3 name and its
// size when the folder is listed, and its bytes read through the file
// system only when a step needs them, so that a step can hold one script or
// one screen at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/file_system.h"

// A file of a folder: what it is called and where it is opened.
struct ListedFile {
  std::string name;        // "GATE.REF", "KWORLD.DAT"
  std::string path;        // the path it is opened by and shown as
  std::uint64_t size = 0;  // when it was listed
};

// A file with its bytes, as a step holds it while it works on it.
struct NamedFile {
  std::string name;   // "GATE.REF", "GATE.KSC"
  std::string bytes;
};

// An input that is missing or cannot be read; message names it.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A listed folder, whose files are read through the file system it was
// listed in.
struct ListedFolder {
  FileSystem* fs = nullptr;
  std::string dir;  // as given, with one closing separator ("" the working directory)

  // The file's bytes, or a stream of them. Throw InputError naming the file.
  std::string Read(const ListedFile& file) const;
  std::unique_ptr<ByteSource> Open(const ListedFile& file) const;
};

struct Brax2Folder : ListedFolder {
  std::vector<ListedFile> scripts;  // the REF scripts, in name order
  ListedFile world;                 // WORLD.DAT
  ListedFile maps;                  // MAP.DAT
  std::optional<ListedFile> items;  // ITEMS.DAT, when there is one
};

struct KelnFolder : ListedFolder {
  std::vector<ListedFile> scripts;  // the KSC scripts, in name order
  ListedFile kworld;                // KWORLD.DAT
  ListedFile kmap;                  // KMAP.DAT
  std::optional<ListedFile> list;   // B2ITEMS.TXT
};

// The whole file at path (found case-blind); throws InputError naming path.
std::string ReadWholeFile(FileSystem& fs, const std::string& path);
// dir with one closing separator ("" stays "", the working directory).
std::string FolderPrefix(const std::string& dir);
// FolderPrefix of a folder that must exist; throws InputError.
std::string ExistingFolder(FileSystem& fs, const std::string& dir);
// WORLD.DAT and MAP.DAT must be there; throws InputError.
Brax2Folder ListBrax2Folder(FileSystem& fs, const std::string& dir);
// KWORLD.DAT and KMAP.DAT must be there; throws InputError.
KelnFolder ListKelnFolder(FileSystem& fs, const std::string& dir);
