#include "folders.h"

#include <memory>

#include "host/host_fs.h"

namespace {

std::vector<NamedFile> ReadScripts(const std::string& dir, const char* pattern) {
  std::vector<NamedFile> out;
  std::vector<FoundFile> found;
  try {
    found = FindFiles(dir, Text(pattern));
  } catch (const FileError& e) {
    throw InputError(dir + ": " + e.what());
  }
  for (const FoundFile& f : found) out.push_back({f.name, ReadWholeFile(dir + f.host_name), f.host_name});
  return out;
}

std::string ReadRequired(const std::string& dir, const char* name) {
  std::string path = dir + name;
  if (!FileExists(path)) throw InputError(path + ": not found");
  return ReadWholeFile(path);
}

}  // namespace

std::string ExistingFolder(const std::string& dir) {
  if (!DirectoryExists(dir.empty() ? "." : dir)) throw InputError(dir + ": not a folder");
  return FolderPrefix(dir);
}

std::string FolderPrefix(const std::string& dir) {
  if (dir.empty() || dir.back() == '/') return dir;
  return dir + "/";
}

std::string ReadWholeFile(const std::string& path) {
  try {
    std::unique_ptr<ByteSource> in = OpenForReading(path);
    std::string bytes;
    char buf[65536];
    while (std::size_t got = in->Read(buf, sizeof buf)) bytes.append(buf, got);
    return bytes;
  } catch (const FileError& e) {
    throw InputError(path + ": " + e.what());
  }
}

Brax2Folder ReadBrax2Folder(const std::string& dir) {
  std::string at = ExistingFolder(dir);
  Brax2Folder f;
  f.world = ReadRequired(at, "WORLD.DAT");
  f.maps = ReadRequired(at, "MAP.DAT");
  if (FileExists(at + "ITEMS.DAT")) f.items = ReadWholeFile(at + "ITEMS.DAT");
  f.scripts = ReadScripts(at, "*.REF");
  return f;
}

KelnFolder ReadKelnFolder(const std::string& dir) {
  std::string at = ExistingFolder(dir);
  KelnFolder f;
  f.kworld = ReadRequired(at, "KWORLD.DAT");
  f.kmap = ReadRequired(at, "KMAP.DAT");
  if (FileExists(at + "B2ITEMS.TXT")) f.list = ReadWholeFile(at + "B2ITEMS.TXT");
  f.scripts = ReadScripts(at, "*.KSC");
  return f;
}
