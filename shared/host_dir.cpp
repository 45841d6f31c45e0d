// The POSIX side of host_dir.h.
#include "host_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host_fs.h"

void MakeDirectories(std::string_view path) {
  std::string p(path);
  // Makes each prefix that stops before a slash or at the end, parents first: "/a/b" gives "/a",
  // then "/a/b". Starting at 1 skips the empty prefix of an absolute path.
  for (std::size_t at = 1; at <= p.size(); ++at) {
    if (at != p.size() && p[at] != '/') continue;
    std::string part = p.substr(0, at);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      int err = errno;
      throw FileError(DosErrorForOpen(err, part), part, std::strerror(err));
    }
  }
  // mkdir also gives EEXIST for a plain file of that name, so the loop alone does not prove that p
  // is a folder.
  if (!DirectoryExists(p)) throw FileError(3, p, "not a directory");
}

void ReplaceEntry(std::string_view from, std::string_view to) {
  std::string f(from);
  std::string t(to);
  if (std::rename(f.c_str(), t.c_str()) != 0) {
    // Kept before later calls can change errno.
    int err = errno;
    throw FileError(DosErrorForOpen(err, t), t, std::strerror(err));
  }
}

void RemoveFileQuietly(std::string_view path) { ::unlink(std::string(path).c_str()); }

void RemoveDirectoryQuietly(std::string_view path) { ::rmdir(std::string(path).c_str()); }

bool StdoutTakesScreenControl() {
  if (isatty(1) != 1) return false;
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::string_view(term) == "dumb") return false;
  // An empty NO_COLOR counts as not set.
  const char* no_color = std::getenv("NO_COLOR");
  return no_color == nullptr || *no_color == '\0';
}
