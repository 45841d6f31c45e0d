// The POSIX side of host_dir.h.
#include "host/host_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/host_fs.h"
#include "host/host_posix.h"

// Creates folder chains, compares folders by identity and judges what the terminal can show.
// MakeDirectories runs mkdir on each prefix in turn, "a" and then "a/b" for "a/b", and accepts
// those that exist.
void MakeDirectories(std::string_view path) {
  std::string p(path);
  for (std::size_t at = 1; at <= p.size(); ++at) {
    if (at != p.size() && p[at] != '/') continue;
    std::string part = p.substr(0, at);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      // Saved first, since DosErrorForOpen makes system calls that can change errno.
      int err = errno;
      throw FileError(DosErrorForOpen(err, part), part, std::strerror(err));
    }
  }
  // EEXIST also comes back for a plain file, so the result is checked; an empty path fails here
  // too.
  if (!DirectoryExists(p)) throw FileError(3, p, "not a directory");
}

bool SameFolder(std::string_view a, std::string_view b) {
  struct stat sa;
  struct stat sb;
  std::string pa = a.empty() ? "." : std::string(a);
  std::string pb = b.empty() ? "." : std::string(b);
  if (::stat(pa.c_str(), &sa) != 0 || ::stat(pb.c_str(), &sb) != 0) return false;
  // Inode numbers are unique only within one device, so both must agree.
  return S_ISDIR(sa.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool StdoutShowsColour() {
  const char* no_color = std::getenv("NO_COLOR");
  // An empty NO_COLOR counts as unset.
  return StdoutTakesScreenControl() && (no_color == nullptr || *no_color == '\0');
}

bool StdoutTakesScreenControl() {
  if (isatty(1) != 1) return false;
  const char* term = std::getenv("TERM");
  return term == nullptr || std::string_view(term) != "dumb";
}
