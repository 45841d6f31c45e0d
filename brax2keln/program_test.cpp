// brax2keln's command line over the file system and console in memory: a
// run reaches files and the console only through them, so what it reads,
// writes and says is all here.
#include "program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basics/dos_names.h"
#include "brax2_files.h"
#include "test_support.h"

namespace {

using brax2_files::MapBuilder;
using brax2_files::WorldBuilder;

// The working folder of the file system in memory, in the host's own path style, so that the same
// tests run with either separator.
const std::string kHome = kHostPathStyle == PathStyle::kDos ? "C:\\W" : "/w";
const std::string kSep(1, PathSeparator());

std::string At(const std::string& name) { return kHome + kSep + name; }

// A report as CHECK.TXT holds it: with the host's line ends.
std::string AsFile(const std::string& report) {
  std::string out;
  // In the DOS style each "\n" becomes "\r\n"; elsewhere the text comes back unchanged. Reports
  // caught from the console need this before they are compared with a file.
  for (char c : report) out += kHostPathStyle == PathStyle::kDos && c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// A world of two screens joined by warps, the hall running HALL.REF.
struct World {
  // Stays the same through all runs of one World, so a later command finds what an earlier one
  // wrote. Relative names such as "brax2" are taken from kHome.
  MemoryFileSystem fs{kHome};
  MemoryConsole console;

  World() {
    MapBuilder hall;
    hall.Name("Hall").Script("HALL.REF", "start").Spot(1, {2, 80, 10, 1, 10, "", ""});
    MapBuilder yard;
    yard.Name("Yard").Script("HALL.REF", "start").Spot(1, {1, 1, 10, 79, 10, "", ""});
    fs.WriteFile(At("brax2" + kSep + "WORLD.DAT"), WorldBuilder().Show(1, 1).Show(2, 2).bytes());
    fs.WriteFile(At("brax2" + kSep + "MAP.DAT"), hall.bytes() + yard.bytes());
    // Both screens name this script, which is why the counts expected below are one script and two
    // screens.
    fs.WriteFile(At("brax2" + kSep + "HALL.REF"), Lines({"; the hall", "@#start", "@do write", "Welcome.", "@closescript"}));
  }
  int Run(const std::vector<std::string>& args) {
    // A fresh console for each run, so that out and err hold the words of that run alone. It
    // forgets the screen control setting, which is therefore set again from the World's own field.
    console = MemoryConsole();
    console.screen_control = screen_control;
    return RunBrax2keln(args, fs, console);
  }
  std::string Keln(const std::string& name) { return fs.ReadFile(At("keln" + kSep + name)); }
  bool screen_control = false;
};

TEST(Brax2kelnSeam, MigrateCheckAndPreviewReadAndWriteThroughTheSeam) {
  World w;
  ASSERT_EQ(w.Run({"migrate", "brax2", "keln"}), 0) << w.console.err;
  EXPECT_EQ(w.console.err, "");
  const std::string keln = "keln" + kSep;
  EXPECT_EQ(w.console.out, "Converted 1 REF scripts\nConverted 2 MAP.DAT records into 2 KELN screens\n"
                           "Migrated brax2" + kSep + " into " + keln + "\n"
                           "  1 KSC scripts, KWORLD.DAT and KMAP.DAT (2 screens)\n"
                           "  check: 0 errors, 0 warnings, 0 notes\n"
                           "  report:  " + keln + "CHECK.TXT\n"
                           "  picture: " + keln + "WORLD.HTML\n");
  // ReadFile is expected to throw for a missing file, so reading each name is the test that it was
  // written.
  for (const char* name : {"HALL.KSC", "KWORLD.DAT", "KMAP.DAT", "CHECK.TXT", "WORLD.HTML", ".BRAX2KELN-MIGRATION"}) {
    EXPECT_NO_THROW(w.Keln(name)) << name;
  }
  // The comment "; the hall" comes first: 10 characters and a line end of 2 put the label at
  // offset 12.
  EXPECT_EQ(w.Keln("HALL.KSC").find("#START\r\n"), 12u) << w.Keln("HALL.KSC");

  // check reads the same folders to the report migrate wrote.
  ASSERT_EQ(w.Run({"check", "brax2", "keln"}), 0) << w.console.err;
  EXPECT_EQ(AsFile(w.console.out), w.Keln("CHECK.TXT"));

  ASSERT_EQ(w.Run({"preview", "brax2", "keln", "-o", "page.html"}), 0) << w.console.err;
  // The name typed in small letters is created in capitals, and the message shows the full path,
  // not the one typed.
  EXPECT_EQ(w.console.out, "Wrote " + At("PAGE.HTML") + " (check: 0 errors, 0 warnings, 0 notes)\n");
  // A preview drawn from the finished folders must equal, byte for byte, the picture that migrate
  // drew.
  EXPECT_EQ(w.fs.ReadFile(At("PAGE.HTML")), w.Keln("WORLD.HTML"));
}

TEST(Brax2kelnSeam, TheProgressBarIsDrawnOnlyWhereTheConsoleTakesScreenControl) {
  World w;
  w.screen_control = true;
  ASSERT_EQ(w.Run({"migrate", "brax2", "keln"}), 0) << w.console.err;
  // On standard error, so that standard output keeps the plain lines.
  EXPECT_TRUE(w.console.err.starts_with("\r[                              ] scripts 0/1\x1b[K"
                                        "\r[##############################] scripts 1/1\x1b[K\r\x1b[K"))
      << w.console.err;
  // The bar ends with its stage: the line is cleared, so nothing of it is left in front of later
  // messages.
  EXPECT_NE(w.console.err.find("] screens 2/2\x1b[K\r\x1b[K"), std::string::npos);
  EXPECT_TRUE(w.console.out.starts_with("Converted 1 REF scripts\nConverted 2 MAP.DAT records"));
  // The same migration again without screen control: not one byte of the bar may reach standard
  // error.
  w.screen_control = false;
  ASSERT_EQ(w.Run({"migrate", "brax2", "keln"}), 0);
  EXPECT_EQ(w.console.err, "");
}

TEST(Brax2kelnSeam, AMoveThatFailsPartWayLeavesTheLastMigrationWhole) {
  World w;
  ASSERT_EQ(w.Run({"migrate", "brax2", "keln"}), 0);
  // Taken while the first conversion stands, so that the end of the test can tell the new HALL.KSC
  // from the old one.
  const std::map<std::string, std::string> before = w.fs.Files();
  w.fs.WriteFile(At("brax2" + kSep + "HALL.REF"), Lines({"@#start", "@do goto start"}));
  // The state a failed run has to return to: the outputs of the first migration beside the script
  // changed since.
  const std::map<std::string, std::string> changed_input = w.fs.Files();
  int moves = 0;
  // The fourth move fails: those of the first outputs were made.
  w.fs.before_change = [&](const std::string& change, const std::string& path) {
    if (change == "move" && ++moves == 4) throw FileError(5, path, "Operation not permitted");
  };
  EXPECT_EQ(w.Run({"migrate", "brax2", "keln"}), 4);
  EXPECT_TRUE(w.console.err.ends_with(": Operation not permitted; the moves made were undone, and the KELN folder "
                                      "holds the last migration\n"))
      << w.console.err;
  EXPECT_EQ(w.fs.Files(), changed_input);  // the last migration, and nothing left over
  EXPECT_FALSE(w.fs.DirectoryExists(At("keln" + kSep + ".BRAX2KELN-STAGING")));

  // When the moves cannot be undone either, the journal stays, and the next
  // run of any command finishes the migration and says so.
  moves = 0;
  // With >= instead of == each move from the fourth on fails, and so do the moves that would put
  // the first three back.
  w.fs.before_change = [&](const std::string& change, const std::string& path) {
    if (change == "move" && ++moves >= 4) throw FileError(5, path, "Operation not permitted");
  };
  EXPECT_EQ(w.Run({"migrate", "brax2", "keln"}), 4);
  EXPECT_TRUE(w.console.err.ends_with("; the KELN folder holds part of this migration, which the next migrate, check "
                                      "or preview finishes\n"))
      << w.console.err;
  // The hook must go before the next run, or finishing the stopped migration would fail in the
  // same way.
  w.fs.before_change = nullptr;
  EXPECT_EQ(w.Run({"check", "brax2", "keln"}), 0);
  EXPECT_TRUE(w.console.err.starts_with("brax2keln: a run stopped in keln" + kSep + " was finished: its "))
      << w.console.err;
  // The run was finished forwards: HALL.KSC comes from the changed script, although the command
  // was only a check.
  EXPECT_NE(w.Keln("HALL.KSC"), before.at(At("keln" + kSep + "HALL.KSC")));
  EXPECT_EQ(AsFile(w.console.out), w.Keln("CHECK.TXT"));
  EXPECT_FALSE(w.fs.DirectoryExists(At("keln" + kSep + ".BRAX2KELN-STAGING")));
  EXPECT_FALSE(w.fs.FileExists(At("keln" + kSep + ".BRAX2KELN-JOURNAL")));
}

TEST(Brax2kelnSeam, FoldersThatCannotServeAreRefused) {
  World w;
  w.fs.WriteFile(At("afile"), "x");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  // The second case names the BRAX2 folder in capitals and with a "." part, so comparing the texts
  // would not catch it. The last gives the BRAX2 folder as the KELN folder to check, which stops
  // at the missing KWORLD.DAT.
  const Case cases[] = {
      {{"migrate", "brax2", "afile"}, 2, "brax2keln: afile: is a file, not a folder\n"},
      {{"migrate", "brax2", "BRAX2" + kSep + "." + kSep}, 2,
       "brax2keln: BRAX2" + kSep + "." + kSep + ": is the BRAX2 folder; migrate writes into a folder of its own\n"},
      {{"check", "brax2", "nowhere"}, 2, "brax2keln: nowhere: no such folder\n"},
      {{"check", "brax2", "brax2"}, 2, "brax2keln: brax2" + kSep + "KWORLD.DAT: not found\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[2]);
    EXPECT_EQ(w.Run(c.args), c.code);
    EXPECT_EQ(w.console.err, c.err);
    // A refusal speaks on standard error only, so a script reading standard output gets nothing.
    EXPECT_EQ(w.console.out, "");
  }
  EXPECT_FALSE(w.fs.DirectoryExists("keln"));
}

}  // namespace
