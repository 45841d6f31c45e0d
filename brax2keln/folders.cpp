#include "folders.h"

namespace {

std::vector<ListedFile> ListScripts(FileSystem& fs, const std::string& dir, const char* pattern) {
  std::vector<ListedFile> out;
  for (const FoundFile& f : fs.FindFiles(dir, Text(pattern))) out.push_back({f.name, dir + f.host_name, f.size});
  return out;
}

ListedFile ListRequired(FileSystem& fs, const std::string& dir, const char* name) {
  std::string path = dir + name;
  if (!fs.FileExists(path)) throw InputError(path + ": not found");
  return {name, path, fs.StatusOf(fs.FindEntry(path)).size};
}

std::optional<ListedFile> ListOptional(FileSystem& fs, const std::string& dir, const char* name) {
  if (!fs.FileExists(dir + name)) return std::nullopt;
  return ListRequired(fs, dir, name);
}

}  // namespace

std::string FolderPrefix(const std::string& dir) {
  if (dir.empty() || IsPathSeparator(dir.back())) return dir;
  return dir + PathSeparator();
}

std::string ExistingFolder(FileSystem& fs, const std::string& dir) {
  if (!fs.DirectoryExists(dir.empty() ? "." : dir)) throw InputError(dir + ": not a folder");
  return FolderPrefix(dir);
}

std::string ReadWholeFile(FileSystem& fs, const std::string& path) {
  try {
    std::unique_ptr<ByteSource> in = fs.OpenForReading(path);
    std::string bytes;
    char buf[65536];
    while (std::size_t got = in->Read(buf, sizeof buf)) bytes.append(buf, got);
    return bytes;
  } catch (const FileError& e) {
    throw InputError(path + ": " + e.what());
  }
}

std::unique_ptr<ByteSource> ListedFolder::Open(const ListedFile& file) const {
  try {
    return fs->OpenForReading(file.path);
  } catch (const FileError& e) {
    throw InputError(file.path + ": " + e.what());
  }
}

std::string ListedFolder::Read(const ListedFile& file) const { return ReadWholeFile(*fs, file.path); }

Brax2Folder ListBrax2Folder(FileSystem& fs, const std::string& dir) {
  Brax2Folder f;
  f.fs = &fs;
  f.dir = ExistingFolder(fs, dir);
  f.world = ListRequired(fs, f.dir, "WORLD.DAT");
  f.maps = ListRequired(fs, f.dir, "MAP.DAT");
  f.items = ListOptional(fs, f.dir, "ITEMS.DAT");
  f.scripts = ListScripts(fs, f.dir, "*.REF");
  return f;
}

KelnFolder ListKelnFolder(FileSystem& fs, const std::string& dir) {
  KelnFolder f;
  f.fs = &fs;
  f.dir = ExistingFolder(fs, dir);
  f.kworld = ListRequired(fs, f.dir, "KWORLD.DAT");
  f.kmap = ListRequired(fs, f.dir, "KMAP.DAT");
  f.list = ListOptional(fs, f.dir, "B2ITEMS.TXT");
  f.scripts = ListScripts(fs, f.dir, "*.KSC");
  return f;
}
