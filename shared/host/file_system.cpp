// What FileSystem builds on its own steps, the same for every host and
// for the twin in memory.
#include "host/file_system.h"

void FileSystem::MakeDirectories(std::string_view path) {
  // As build tools make folders: nothing when it is there, else its
  // parent first and then the folder itself.
  std::string folder(path);
  while (folder.size() > 1 && IsPathSeparator(folder.back())) folder.pop_back();
  if (folder.empty() || DirectoryExists(folder)) return;
  std::size_t cut = folder.size();
  while (cut > 0 && !IsPathSeparator(folder[cut - 1])) --cut;
  std::string parent = folder.substr(0, cut);
  std::string name = folder.substr(cut);
  if (!parent.empty()) MakeDirectories(parent);
  std::string host_parent = parent.empty() ? std::string() : FindEntry(parent);
  if (!host_parent.empty() && !IsPathSeparator(host_parent.back())) host_parent += PathSeparator();
  try {
    MakeFolder(host_parent + name);
  } catch (const FileError&) {
    // Made meanwhile by another program, or ".." and the like.
    if (!DirectoryExists(folder)) throw;
  }
}

bool FileSystem::SameFolder(std::string_view a, std::string_view b) {
  auto status = [this](std::string_view path) {
    std::string found = FindEntry(path.empty() ? std::string_view(".") : path);
    return found.empty() ? EntryStatus{} : StatusOf(found);
  };
  EntryStatus first = status(a);
  return first.kind == EntryStatus::Kind::kFolder && first.SameAs(status(b));
}
