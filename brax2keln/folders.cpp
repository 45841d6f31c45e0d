#include "folders.h"

#include <algorithm>

#include "basics/dos_names.h"
#include "host/streams.h"
#include "layouts/map_dat.h"

namespace {

// The entries of the folder whose names match pattern, links leading out of
// it left out. Of two names alike but for their letter case (TOWN.REF and
// town.ref) the first in byte order stands, as quillon converts it alone.
std::vector<ListedFile> ListScripts(ListedFolder& folder, const char* pattern) {
  std::vector<ListedFile> out;
  for (const FoundFile& f : folder.fs->FindFiles(folder.dir, Text(pattern))) {
    std::string path = folder.dir + f.host_name;
    if (!out.empty() && out.back().name == f.name) continue;
    if (folder.MayRead(f.name, path)) out.push_back({f.name, path, f.size});
  }
  return out;
}

ListedFile ListRequired(ListedFolder& folder, const char* name) {
  std::optional<ListedFile> file = folder.Find(name);
  if (file) return *file;
  if (!folder.findings.empty() && folder.findings.back().at.file == name) {
    throw InputError(folder.dir + name + ": " + folder.findings.back().message);
  }
  throw InputError(folder.dir + name + ": not found");
}

void Start(ListedFolder& folder, FileSystem& fs, const std::string& dir, Side side) {
  folder.fs = &fs;
  folder.dir = FolderPrefix(dir);
  folder.side = side;
  folder.resolved = fs.ResolvedPath(fs.FindEntry(dir.empty() ? "." : dir));
  if (!fs.DirectoryExists(dir.empty() ? "." : dir)) throw InputError(ShownFolder(dir) + ": no such folder");
}

bool Inside(const std::string& path, const std::string& folder) {
  if (folder.empty() || !path.starts_with(folder)) return false;
  return path.size() > folder.size() && (IsPathSeparator(path[folder.size()]) || IsPathSeparator(folder.back()));
}

}  // namespace

std::string LastComponent(const std::string& path) {
  std::size_t cut = path.size();
  while (cut > 0 && !IsPathSeparator(path[cut - 1])) --cut;
  return path.substr(cut);
}

std::string ShownFolder(const std::string& dir) { return WithHostSeparators(dir); }

std::string FolderPrefix(const std::string& dir) {
  std::string host = ShownFolder(dir);
  if (host.empty() || IsPathSeparator(host.back())) return host;
  return host + PathSeparator();
}

bool ListedFolder::MayRead(const std::string& name, const std::string& path) {
  EntryStatus status = fs->StatusOf(fs->FindEntry(path));
  if (!status.link) return true;
  std::string target = fs->ResolvedPath(fs->FindEntry(path));
  if (!target.empty() && Inside(target, resolved)) return true;
  std::string upper = UpperAscii(name);
  for (const Finding& named : findings) {
    if (named.at.file == upper) return false;
  }
  Finding f;
  f.kind = Kind::LinkOutside;
  f.at.side = side;
  f.at.file = upper;
  f.message = std::string("a link that leads out of the ") + (side == Side::Brax2 ? "BRAX2" : "KELN") +
              " folder; it was not read";
  findings.push_back(std::move(f));
  return false;
}

std::optional<ListedFile> ListedFolder::Find(const std::string& name) {
  std::string path = dir + name;
  std::string found = fs->FindEntry(path);
  if (found.empty()) return std::nullopt;
  EntryStatus status = fs->StatusOf(found);
  // What is no regular file is listed all the same, and refused when it is opened.
  if (!status.Exists() || status.kind == EntryStatus::Kind::kFolder || !MayRead(name, path)) return std::nullopt;
  return ListedFile{UpperAscii(name), path, status.size};
}

void CheckFolders(FileSystem& fs, const std::string& command, const std::string& brax2_dir,
                  const std::string& keln_dir, bool keln_made) {
  auto problem = [&fs](const std::string& dir, bool may_be_missing) -> std::string {
    if (fs.DirectoryExists(dir.empty() ? "." : dir)) return "";
    if (fs.FileExists(dir)) return ShownFolder(dir) + ": is a file, not a folder";
    return may_be_missing ? "" : ShownFolder(dir) + ": no such folder";
  };
  if (std::string p = problem(brax2_dir, false); !p.empty()) throw InputError(p);
  std::string brax2 = FolderPrefix(brax2_dir);
  std::string keln = FolderPrefix(keln_dir);
  if (!fs.FileExists(brax2 + "WORLD.DAT")) {
    // The two folders given the other way round.
    bool brax2_is_keln = fs.FileExists(brax2 + "KWORLD.DAT") || !fs.FindFiles(brax2, Text("*.KSC")).empty();
    if (brax2_is_keln && fs.DirectoryExists(keln_dir.empty() ? "." : keln_dir) && fs.FileExists(keln + "WORLD.DAT")) {
      throw InputError(ShownFolder(brax2_dir) + " holds a KELN world and " + ShownFolder(keln_dir) +
                       " a BRAX2 world; the BRAX2 folder comes first: brax2keln " + command + " " +
                       ShownFolder(keln_dir) + " " + ShownFolder(brax2_dir));
    }
  }
  if (std::string p = problem(keln_dir, keln_made); !p.empty()) throw InputError(p);
  if (keln_made && fs.SameFolder(brax2_dir, keln_dir)) {
    throw InputError(ShownFolder(keln_dir) + ": is the BRAX2 folder; migrate writes into a folder of its own");
  }
}

void ForEachMapRecord(const Brax2Folder& brax2, const std::function<bool(std::string_view, int)>& each) {
  std::unique_ptr<ByteSource> in = brax2.Open(brax2.maps);
  std::string record(kSourceMapSize, '\0');
  for (int number = 1;; ++number) {
    try {
      if (ReadFully(*in, record.data(), record.size()) < kSourceMapSize) return;
    } catch (const FileError& e) {
      throw InputError(brax2.maps.path + ": " + e.what());
    }
    if (!each(record, number)) return;
  }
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
  Start(f, fs, dir, Side::Brax2);
  f.world = ListRequired(f, "WORLD.DAT");
  f.maps = ListRequired(f, "MAP.DAT");
  f.items = f.Find("ITEMS.DAT");
  f.scripts = ListScripts(f, "*.REF");
  return f;
}

KelnFolder ListKelnFolder(FileSystem& fs, const std::string& dir) {
  KelnFolder f;
  Start(f, fs, dir, Side::Keln);
  f.kworld = ListRequired(f, "KWORLD.DAT");
  f.kmap = ListRequired(f, "KMAP.DAT");
  f.list = f.Find("B2ITEMS.TXT");
  f.scripts = ListScripts(f, "*.KSC");
  return f;
}
