// The host-free part of a folder listing: the names in their orders and the
// lookup by name; listing a folder and matching a pattern are the host's.
#include <algorithm>

#include "dos_names.h"
#include "host_fs.h"
#include "path_rules.h"

std::string FolderListing::Join(std::string_view name) const {
  if (dir_.empty()) return std::string(name);
  if (IsPathSeparator(dir_.back())) return dir_ + std::string(name);
  return dir_ + PathSeparator() + std::string(name);
}

void FolderListing::Index() {
  std::sort(names_.begin(), names_.end());
  upper_.reserve(names_.size());
  for (std::size_t i = 0; i < names_.size(); ++i) upper_.push_back({UpperAscii(names_[i]), i});
  // Stable: of the names alike in upper case, the first in byte order first.
  std::stable_sort(upper_.begin(), upper_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::string FolderListing::PathFor(std::string_view name) const {
  if (missing_) return Join(name);
  if (std::binary_search(names_.begin(), names_.end(), name)) return Join(name);
  std::string upper = UpperAscii(name);
  auto it = std::lower_bound(upper_.begin(), upper_.end(), upper,
                             [](const auto& entry, const std::string& key) { return entry.first < key; });
  if (it != upper_.end() && it->first == upper) return Join(names_[it->second]);
  return Join(upper);
}
