// Runs of the built tools for the end-to-end tests, with their console
// output and exit code.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

struct RunResult {
  int exit_code = -1;     // the exit code, or 128 + signal number
  std::string out;        // standard output, as this host's text (ToolText)
  std::string err;        // standard error, likewise
  std::string out_bytes;  // standard output, the bytes as they were written
};

// Runs the tool (ToolPath) with args in directory cwd, standard input fed from
// `input` (a pipe, so not a terminal). Gives up after timeout_seconds. A
// file_size_limit above 0 limits every file the tool writes to that many
// bytes, so that a write beyond it fails as on a full disk.
RunResult RunTool(const std::string& tool, const std::vector<std::string>& args,
                  const std::string& cwd, const std::string& input = "",
                  int timeout_seconds = 60, unsigned long file_size_limit = 0);

// What a tool wrote to a file in place of the console, as this host's
// text: as it is from this host's tools; from the Windows tools code page
// 437 read into UTF-8, CR LF as LF.
std::string ToolText(const std::string& bytes);

// A text file as the tools write it, given with LF line ends: as it is
// from this host's tools, with CR LF from the Windows tools.
std::string InHostLines(const std::string& lf_text);

// Full path of a built tool: of this host's build, or of the Windows build
// in the folder KIT_WINDOWS_BIN_DIR names, whose programs RunTool runs under
// Wine and whose console output it gives back as this host's (UTF-8, LF).
// An absolute path is a program of the host, taken as it is.
std::string ToolPath(const std::string& tool);
bool RunsWindowsTools();
// The program that runs the Windows tools: wine, found on the PATH.
std::string WineProgram();
// A path in this host's form as the tools show it: unchanged for this
// host's tools; for the Windows tools in DOS form, "\" between folders, an
// absolute path on Wine's drive Z:, and in upper case.
std::string Shown(std::string path);
// A path typed on the command line as the tools show it: "\" as "/" by
// this host's tools; as typed but in upper case by the Windows tools.
std::string ShownAsTyped(std::string typed);
// A path as brax2keln shows it in its messages and reports (or a text of
// such paths): as typed, in its letter case, with the host's separator.
std::string InReport(std::string path);
// The absolute path of rel in the existing folder dir, as the tools show it.
std::string ShownIn(const std::string& dir, const std::string& rel = "");
// A one-line explanation on standard error: "<prefix>: <reason>" with the
// host's reason, which for this host's tools must be posix_reason; the
// Windows tools give Windows' own wording.
::testing::AssertionResult IsHostReason(const std::string& err, const std::string& prefix,
                                        const std::string& posix_reason);

// Every entry below dir with the bytes of each file ("(folder)" for a
// folder), by its path from dir: two trees are equal only when every file
// is, and no file or folder came or went.
std::map<std::string, std::string> TreeOf(const std::string& dir);
