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

struct RunResult {
  int exit_code = -1;  // the exit code, or 128 + signal number
  std::string out;     // standard output
  std::string err;     // standard error
};

// Runs the tool (ToolPath) with args in directory cwd, standard input fed from
// `input` (a pipe, so not a terminal). Gives up after timeout_seconds.
RunResult RunTool(const std::string& tool, const std::vector<std::string>& args,
                  const std::string& cwd, const std::string& input = "",
                  int timeout_seconds = 60);

// Full path of a built tool: of this host's build, or of the Windows build
// in the folder KIT_WINDOWS_BIN_DIR names, whose programs RunTool runs under
// Wine and whose console output it gives back as this host's (UTF-8, LF).
std::string ToolPath(const std::string& tool);
bool RunsWindowsTools();
