// Helpers of the end-to-end tests: scratch directories, files, and runs of
// the built tools with their console output and exit code.
#pragma once

#include <string>
#include <vector>

// A fresh directory under the system's temporary folder, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool PathExists(const std::string& path);
// The names of every entry of directory dir (hidden ones too), sorted.
std::vector<std::string> EntryNames(const std::string& dir);

struct RunResult {
  int exit_code = -1;  // the exit code, or 128 + signal number
  std::string out;     // standard output
  std::string err;     // standard error
};

// Runs build/bin/<tool> with args in directory cwd, standard input fed from
// `input` (a pipe, so not a terminal). Gives up after timeout_seconds. A
// file_size_limit above 0 limits every file the tool writes to that many
// bytes, so that a write beyond it fails as on a full disk.
RunResult RunTool(const std::string& tool, const std::vector<std::string>& args,
                  const std::string& cwd, const std::string& input = "",
                  int timeout_seconds = 60, unsigned long file_size_limit = 0);

// Full path of a built tool.
std::string ToolPath(const std::string& tool);
