// The two folders of a migration as brax2keln reads them: the BRAX2 inputs
// and the KELN outputs, each file listed by its upper-case 8.3 name and its
// size when the folder is listed, and its bytes read through the file
// system only when a step needs them, so that a step can hold one script or
// one screen at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "findings.h"
#include "host/file_system.h"

// A file of a folder: what it is called and where it is opened.
struct ListedFile {
  std::string name;        // "GATE.REF", "KWORLD.DAT"
  std::string path;        // the path it is opened by and shown as
  std::uint64_t size = 0;  // when it was listed
  // Its name in its folder ("gate.ksc") when the path is not the folder's
  // own joined with it, as for a file staged to take that name; else empty.
  std::string disk_name = {};
  std::string DiskName(const std::string& dir) const {
    if (!disk_name.empty()) return disk_name;
    return path.rfind(dir, 0) == 0 ? path.substr(dir.size()) : name;
  }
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
// listed in. An entry that is a link leading out of the folder is never
// read: it is left out of the listing and named in a LINK-OUTSIDE finding,
// so that a world unpacked from an archive cannot bring /proc/self/environ
// or a key file into a script, the report or the page.
struct ListedFolder {
  FileSystem* fs = nullptr;
  std::string dir;       // as given, in the host's form, with one closing separator ("" the working directory)
  Side side = Side::Keln;
  std::string resolved;  // the folder with every link on its way resolved
  std::vector<Finding> findings;  // of the entries left out

  // The file's bytes, or a stream of them. Throw InputError naming the file.
  std::string Read(const ListedFile& file) const;
  std::unique_ptr<ByteSource> Open(const ListedFile& file) const;
  // The file of that name (found in any letter case) when the folder holds
  // one that may be read; a link leading out of the folder gives a finding
  // and none.
  std::optional<ListedFile> Find(const std::string& name);
  // The entry at path, listed as name, may be read: it is no link leading
  // out of the folder; else it gives a finding.
  bool MayRead(const std::string& name, const std::string& path);
};

struct Brax2Folder : ListedFolder {
  std::vector<ListedFile> scripts;  // the REF scripts, in name order
  ListedFile world;                 // WORLD.DAT
  ListedFile maps;                  // MAP.DAT
  std::optional<ListedFile> items;  // ITEMS.DAT, when there is one
};

// Calls each(record, number) for each whole record of MAP.DAT, read one at
// a time and numbered from 1, while each returns true. A failed read throws
// InputError naming MAP.DAT.
void ForEachMapRecord(const Brax2Folder& brax2, const std::function<bool(std::string_view, int)>& each);

struct KelnFolder : ListedFolder {
  std::vector<ListedFile> scripts;  // the KSC scripts, in name order
  ListedFile kworld;                // KWORLD.DAT
  ListedFile kmap;                  // KMAP.DAT
  std::optional<ListedFile> list;   // B2ITEMS.TXT
};

// The whole file at path (found case-blind); throws InputError naming path.
std::string ReadWholeFile(FileSystem& fs, const std::string& path);
// The last component of a path ("GATE.KSC" of "keln/GATE.KSC").
std::string LastComponent(const std::string& path);
// A folder or file as typed, in the host's path form, as messages and
// reports show it: its letter case kept, "\" as "/" on POSIX and "/" as
// "\" on Windows, so that an editor opens the path on either host.
std::string ShownFolder(const std::string& dir);
// ShownFolder with one closing separator ("" stays "", the working
// directory).
std::string FolderPrefix(const std::string& dir);
// Whether the folders given to command (its name, for the message) can
// serve, told before anything is read in the words a designer needs: a
// folder that is missing or is a file, the KELN folder given first, the
// KELN folder that is the BRAX2 folder. keln_made: migrate makes a missing
// KELN folder. Throws InputError.
void CheckFolders(FileSystem& fs, const std::string& command, const std::string& brax2_dir,
                  const std::string& keln_dir, bool keln_made);
// WORLD.DAT and MAP.DAT must be there; throws InputError.
Brax2Folder ListBrax2Folder(FileSystem& fs, const std::string& dir);
// KWORLD.DAT and KMAP.DAT must be there; throws InputError.
KelnFolder ListKelnFolder(FileSystem& fs, const std::string& dir);
