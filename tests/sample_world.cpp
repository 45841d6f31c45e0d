/*
 * Builds a playable sample world in a test's directory from the example sources. The sources are
 * copied to src first, and any slips are planted in those copies, so the examples stay unchanged.
 * The generator then turns them into data files in brax2, and the REF scripts are copied there
 * last. Planting must come before both steps for the slips to reach the result.
 */
#include "sample_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// Replaces the whole line `from` of file by `to`.
void ReplaceLine(const std::string& file, const std::string& from, const std::string& to) {
  std::string bytes = ReadFile(file);
  std::string end = bytes.find('\r') != std::string::npos ? "\r\n" : "\n";
  // The line break before and the line end after make this match whole lines; a file's first line
  // can't be found. If a slip no longer fits its source, the test fails.
  std::size_t at = bytes.find("\n" + from + end);
  ASSERT_NE(at, std::string::npos) << file << ": " << from;
  bytes.replace(at + 1, from.size(), to);
  WriteFile(file, bytes);
}

}  // namespace

std::string MakeSampleWorld(const TempDir& dir, bool slips) {
  const std::string examples = KIT_SOURCE_DIR "/examples";
  fs::create_directories(dir / "src");
  fs::create_directories(dir / "brax2");
  for (const auto& e : fs::directory_iterator(examples + "/brax2")) {
    fs::copy(e.path(), dir / ("src/" + e.path().filename().string()));
  }
  if (slips) {
    for (const std::string& entry : SplitLines(ReadFile(examples + "/slips/SLIPS.TXT"))) {
      if (entry.empty() || entry[0] == ';') continue;
      std::size_t t1 = entry.find('\t');
      std::size_t t2 = entry.find('\t', t1 + 1);
      // An entry is file, old line and new line, separated by tabs.
      ReplaceLine(dir / ("src/" + entry.substr(0, t1)), entry.substr(t1 + 1, t2 - t1 - 1), entry.substr(t2 + 1));
    }
  }
  // This host's generator, also when the tools under test are Windows programs.
  RunResult r = RunTool(KIT_BIN_DIR "/../examples/make_world", {"src/WORLD.TXT", "src/ITEMS.TXT", "brax2"}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  for (const auto& e : fs::directory_iterator(dir / "src")) {
    if (e.path().extension() == ".REF") fs::copy(e.path(), dir / ("brax2/" + e.path().filename().string()));
  }
  return dir / "brax2";
}
