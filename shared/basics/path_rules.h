// Paths as the tools take and show them, by the rules of the host's path
// form: POSIX ("/" separates, one root) or DOS (drive letters, "\" and "/"
// both separate, letter case does not count). The rules are pure; the
// host's form is the default, the other one is there for its tests.
#pragma once

#include <string>
#include <string_view>

#include "basics/text.h"

enum class PathStyle { kPosix, kDos };
#ifdef _WIN32
inline constexpr PathStyle kHostPathStyle = PathStyle::kDos;
#else
inline constexpr PathStyle kHostPathStyle = PathStyle::kPosix;
#endif

// True for a character that separates path components in style.
bool IsPathSeparator(char c, PathStyle style = kHostPathStyle);
// The separator the kit writes: "/" on POSIX, "\" on DOS.
char PathSeparator(PathStyle style = kHostPathStyle);
// True for a path that names its place without the working directory: from
// "/" on POSIX; from a drive's root or a UNC share on DOS.
bool IsAbsolutePath(std::string_view path, PathStyle style = kHostPathStyle);

struct PathParts {
  std::string dir;   // up to and including the last separator, at most 67 characters
  Text name;         // at most 8 characters
  Text ext;          // from the dot, at most 4 characters
};
PathParts SplitPath(std::string_view path, PathStyle style = kHostPathStyle);
// The letter case in which the tools take and show a path: upper case on
// DOS, as DOS programs have it; unchanged on POSIX, where the case tells
// names apart.
std::string ShownCase(std::string path, PathStyle style = kHostPathStyle);
// A path as the user typed it, in host form: on POSIX "\" separates as "/"
// does and becomes "/"; the DOS form takes it in upper case (ShownCase).
std::string HostPathOf(std::string_view typed, PathStyle style = kHostPathStyle);
// A path as typed with the host's separator between its parts, "\" and "/"
// both taken for one: "a\b/c" is "a/b/c" on POSIX and "a\b\c" on DOS.
// The letter case is kept, so the path opens the same file on either host.
std::string WithHostSeparators(std::string_view typed, PathStyle style = kHostPathStyle);
// Absolute form of path against the absolute working directory cwd, with "."
// and ".." resolved; a path naming a directory ends in a separator. Letter
// case is kept but for a drive letter, which becomes upper case.
std::string ExpandPath(std::string_view path, std::string_view cwd, PathStyle style = kHostPathStyle);
// path named relative to cwd where that is shorter, by the old rules.
std::string RelativePath(std::string_view path, std::string_view cwd, PathStyle style = kHostPathStyle);
// Name and extension of path ("START.REF" of "/games/world/START.REF").
Text FileNameOf(std::string_view path, PathStyle style = kHostPathStyle);
