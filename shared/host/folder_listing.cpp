// The host-free part of a folder listing: the names in their orders, the
// lookup by name and the DOS search; listing a folder and telling what an
// entry is are the host's.
#include <algorithm>
#include <numeric>
#include <tuple>

#include "basics/dos_names.h"
#include "basics/path_rules.h"
#include "host/host_fs.h"

namespace {

// The order of UpperAscii(a) < UpperAscii(b) (bytes compared unsigned, as
// std::string does) without making either copy.
bool UpperLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(UpCaseChar(x)) < static_cast<unsigned char>(UpCaseChar(y));
  });
}

}  // namespace

std::string FolderListing::Join(std::string_view name) const {
  if (dir_.empty()) return std::string(name);
  if (IsPathSeparator(dir_.back())) return dir_ + std::string(name);
  return dir_ + PathSeparator() + std::string(name);
}

void FolderListing::Index() {
  std::sort(names_.begin(), names_.end());
  upper_.resize(names_.size());
  std::iota(upper_.begin(), upper_.end(), std::size_t{0});
  // Stable: of the names alike in upper case, the first in byte order first.
  std::stable_sort(upper_.begin(), upper_.end(),
                   [this](std::size_t a, std::size_t b) { return UpperLess(names_[a], names_[b]); });
}

std::pair<std::vector<std::size_t>::const_iterator, std::vector<std::size_t>::const_iterator> FolderListing::Named(
    std::string_view upper) const {
  auto first = std::lower_bound(upper_.cbegin(), upper_.cend(), upper,
                                [this](std::size_t i, std::string_view key) { return UpperLess(names_[i], key); });
  auto last = std::upper_bound(first, upper_.cend(), upper,
                               [this](std::string_view key, std::size_t i) { return UpperLess(key, names_[i]); });
  return {first, last};
}

std::string FolderListing::PathFor(std::string_view name) const {
  if (missing_) return Join(name);
  if (std::binary_search(names_.begin(), names_.end(), name)) return Join(name);
  std::string upper = UpperAscii(name);
  auto [first, last] = Named(upper);
  if (first != last) return Join(names_[*first]);
  return Join(upper);
}

std::vector<FoundFile> FolderListing::Match(const Text& pattern) const {
  std::vector<FoundFile> found;
  if (missing_) return found;
  // In order of upper-case names, and of host names among those alike. A
  // pattern without wildcards matches one valid 8.3 name at most, so where
  // every name is its own DOS name only the entries of that name are
  // looked at: a run given every file of a folder by name does not scan
  // the folder once for each of them.
  auto first = upper_.cbegin();
  auto last = upper_.cend();
  if (aliases_.empty() && pattern.view().find_first_of("*?") == std::string_view::npos) {
    std::tie(first, last) = Named(DosNameOf(pattern.view()));
  }
  for (auto it = first; it != last; ++it) {
    const std::string& entry = names_[*it];
    if (entry.front() == '.') continue;
    auto alias = aliases_.find(entry);
    std::string dos_name = alias != aliases_.end() ? alias->second : UpperAscii(entry);
    if (!IsValidDosName(dos_name) || !MatchesDosPattern(Text(dos_name), pattern)) continue;
    std::optional<std::uint64_t> size = ShownFileSize(entry);
    if (!size) continue;
    found.push_back({std::move(dos_name), entry, *size});
  }
  // Aliases sort by themselves, not by the long names they stand for.
  if (!aliases_.empty()) {
    std::stable_sort(found.begin(), found.end(),
                     [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
  }
  return found;
}

std::vector<FoundFile> FindFiles(std::string_view dir, const Text& pattern) {
  return FolderListing(dir).Match(pattern);
}
