#include "basics/path_rules.h"

#include <algorithm>
#include <vector>

#include "basics/dos_names.h"

namespace {

constexpr std::size_t kNotFound = std::string_view::npos;
constexpr std::size_t kMaxDirLength = 67;
constexpr std::size_t kMaxNameLength = 8;
constexpr std::size_t kMaxExtLength = 4;

// The parts of path without the length limits: directory up to and
// including the last separator (or a DOS drive's colon), name up to the
// first "." after it, extension.
struct RawParts {
  std::string_view dir, name, ext;
};

RawParts SplitRaw(std::string_view path, PathStyle style) {
  std::size_t slash = style == PathStyle::kDos ? path.find_last_of("\\/:") : path.rfind('/');
  std::size_t name_start = slash == kNotFound ? 0 : slash + 1;
  RawParts p;
  p.dir = path.substr(0, name_start);
  std::string_view rest = path.substr(name_start);
  std::size_t dot = rest.find('.');
  p.name = rest.substr(0, dot);
  p.ext = dot == kNotFound ? std::string_view() : rest.substr(dot);
  return p;
}

// The drive of a path ("C:", a UNC "\\server\share", or none on POSIX and
// for a DOS path without one), whether the rest starts at the drive's root,
// and the rest.
struct Rooted {
  std::string drive;
  bool from_root = false;
  std::string_view rest;
};

Rooted SplitRoot(std::string_view path, PathStyle style) {
  Rooted r;
  if (style == PathStyle::kDos) {
    auto sep = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() >= 2 && sep(path[0]) && sep(path[1])) {
      std::size_t server_end = path.find_first_of("\\/", 2);
      std::size_t share_end = server_end == kNotFound ? kNotFound : path.find_first_of("\\/", server_end + 1);
      std::size_t end = share_end == kNotFound ? path.size() : share_end;
      r.drive = std::string(path.substr(0, end));
      std::replace(r.drive.begin(), r.drive.end(), '/', '\\');
      path.remove_prefix(end);
      r.from_root = true;
    } else if (path.size() >= 2 && path[1] == ':' && UpCaseChar(path[0]) >= 'A' && UpCaseChar(path[0]) <= 'Z') {
      r.drive = {UpCaseChar(path[0]), ':'};
      path.remove_prefix(2);
    }
  }
  if (!path.empty() && IsPathSeparator(path.front(), style)) r.from_root = true;
  r.rest = path;
  return r;
}

// The components of a directory ("/a/b/" or "a/b") in order.
std::vector<std::string_view> Components(std::string_view dir, PathStyle style) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < dir.size()) {
    std::size_t j = i;
    while (j < dir.size() && !IsPathSeparator(dir[j], style)) ++j;
    if (j > i) parts.push_back(dir.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

// Components compare exactly on POSIX, ignoring the letter case on DOS.
bool SameComponent(std::string_view a, std::string_view b, PathStyle style) {
  return style == PathStyle::kDos ? EqualsIgnoringCase(a, b) : a == b;
}

}  // namespace

bool IsPathSeparator(char c, PathStyle style) { return c == '/' || (style == PathStyle::kDos && c == '\\'); }

char PathSeparator(PathStyle style) { return style == PathStyle::kDos ? '\\' : '/'; }

bool IsAbsolutePath(std::string_view path, PathStyle style) {
  Rooted r = SplitRoot(path, style);
  return r.from_root && (style == PathStyle::kPosix || !r.drive.empty());
}

std::string ShownCase(std::string path, PathStyle style) {
  return style == PathStyle::kDos ? UpperAscii(path) : path;
}

std::string HostPathOf(std::string_view typed, PathStyle style) {
  std::string path(typed);
  if (style == PathStyle::kPosix) std::replace(path.begin(), path.end(), '\\', '/');
  return ShownCase(std::move(path), style);
}

std::string WithHostSeparators(std::string_view typed, PathStyle style) {
  std::string path(typed);
  for (char& c : path) {
    if (IsPathSeparator(c, PathStyle::kDos)) c = PathSeparator(style);
  }
  return path;
}

PathParts SplitPath(std::string_view path, PathStyle style) {
  RawParts raw = SplitRaw(path, style);
  PathParts p;
  p.dir = std::string(raw.dir.substr(0, kMaxDirLength));
  p.name = Text(raw.name.substr(0, kMaxNameLength));
  p.ext = Text(raw.ext.substr(0, kMaxExtLength));
  return p;
}

std::string ExpandPath(std::string_view path, std::string_view cwd, PathStyle style) {
  const char sep = PathSeparator(style);
  Rooted given = SplitRoot(path, style);
  Rooted here = SplitRoot(cwd, style);
  std::string drive = given.drive.empty() ? here.drive : given.drive;
  std::string full;
  if (!given.from_root) {
    // A path on another drive starts at that drive's root: the working
    // directory of a drive other than the current one is not known.
    if (given.drive.empty() || given.drive == here.drive) {
      full = here.rest;
      full += sep;
    } else {
      full = sep;
    }
  }
  full += given.rest;

  // Resolve "." and ".." component by component; ".." never climbs above
  // the root. Empty components (doubled separators) are dropped.
  std::vector<std::string_view> kept;
  std::string_view view = full;
  bool names_dir = true;  // the path ends in a separator, ".", ".." or is empty
  std::size_t i = 0;
  while (i <= view.size()) {
    std::size_t j = i;
    while (j < view.size() && !IsPathSeparator(view[j], style)) ++j;
    std::string_view part = view.substr(i, j - i);
    bool is_last = j == view.size();
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (!part.empty() && part != ".") {
      kept.push_back(part);
    }
    if (is_last) names_dir = part.empty() || part == "." || part == "..";
    i = j + 1;
  }

  std::string out = drive + sep;
  for (std::size_t k = 0; k < kept.size(); ++k) {
    out += kept[k];
    if (k + 1 < kept.size() || names_dir) out += sep;
  }
  return out;
}

std::string RelativePath(std::string_view path, std::string_view cwd, PathStyle style) {
  // The working directory and every path derived from it are the host's
  // own: no DOS length limit applies to them, and the file name parts come
  // from the directory search, already within 8.3.
  const char sep = PathSeparator(style);
  std::string expanded = ExpandPath(path, cwd, style);
  RawParts raw = SplitRaw(expanded, style);
  Rooted file = SplitRoot(raw.dir, style);
  Rooted here = SplitRoot(cwd, style);
  std::string rel;
  if (!SameComponent(file.drive, here.drive, style)) {
    rel = raw.dir;
  } else {
    std::string_view d = file.rest;  // "/" or "/A/B/"
    std::string_view c = here.rest;  // "/" or "/A/B"
    while (c.size() > 1 && IsPathSeparator(c.back(), style)) c.remove_suffix(1);
    bool cwd_is_root = c.empty() || (c.size() == 1 && IsPathSeparator(c[0], style));
    std::vector<std::string_view> cparts = Components(c, style);
    std::vector<std::string_view> dparts = Components(d, style);
    std::size_t common = 0;
    while (common < cparts.size() && common < dparts.size() && SameComponent(cparts[common], dparts[common], style)) {
      ++common;
    }
    if (cwd_is_root) {
      rel = d.substr(1);
    } else if (common == cparts.size()) {
      // The file lies in the working directory or below it.
      for (std::size_t k = common; k < dparts.size(); ++k) {
        rel += dparts[k];
        rel += sep;
      }
    } else if (common == 0) {
      rel = d;
    } else {
      for (std::size_t k = common; k < cparts.size(); ++k) rel += std::string("..") + sep;
      for (std::size_t k = common; k < dparts.size(); ++k) {
        rel += dparts[k];
        rel += sep;
      }
    }
  }
  rel += raw.name.substr(0, kMaxNameLength);
  rel += raw.ext.substr(0, kMaxExtLength);
  return rel;
}

Text FileNameOf(std::string_view path, PathStyle style) {
  RawParts raw = SplitRaw(path, style);
  Text name(raw.name.substr(0, kMaxNameLength));
  return name += raw.ext.substr(0, kMaxExtLength);
}
