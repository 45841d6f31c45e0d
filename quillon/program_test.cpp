// RunQuillon over the file system and console in memory: the search, the
// progress lines, the summary, the KSC scripts and the runtime errors.
#include "program.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

const std::string kHome = kHostPathStyle == PathStyle::kDos ? "C:\\WORLD" : "/world";
const std::string kBanner =
    "\nQUILLON.EXE  --  Converts REF scripts to KSC scripts.\n"
    "Version 1. Part of the BRAX2 to KELN migration kit.\n\n";
const std::string kDot = "\xFA";  // the progress dot, as the console is given it

TEST(RunQuillon, ConvertsEveryMatchInNameOrder) {
  MemoryFileSystem fs(kHome);
  MemoryConsole console;
  fs.WriteFile("scripts/town.ref", Lines({"Town", "@#START", "@show", "Hello", "@#DONE"}));
  // 2,100 bytes are above 1,024, so the size is divided and shown as 2 kb. town.ref has 27
  // characters and five line ends of two, hence 37 bytes; both are sizes of the REF, not of the
  // KSC.
  fs.WriteFile("scripts/INN.REF", std::string(2100, ';'));
  fs.WriteFile("scripts/NOTES.TXT", "x");
  EXPECT_EQ(RunQuillon({"/N", "scripts\\*.*"}, fs, console), 0);
  EXPECT_EQ(console.out, kBanner + kDot + " Converting INN.REF -> INN.KSC (2 kb)\n" + kDot +
                             " Converting TOWN.REF -> TOWN.KSC (37 bytes)\n\nConversion OK. Created 2 KSX files.\n");
  // With /N even the single blank in front of a statement at depth 0 is left out.
  EXPECT_EQ(fs.ReadFile("scripts/TOWN.KSC"), Lines({";Town", "#START", "TEXT", "Hello", "ENDTEXT", "#DONE"}));
  EXPECT_EQ(fs.Files().size(), 5u);  // two KSC scripts beside the three inputs
  EXPECT_EQ(console.err, "");
}

TEST(RunQuillon, NothingFoundAndUsage) {
  MemoryFileSystem fs(kHome);
  MemoryConsole console;
  // A pattern without a match is reported but is no error: the exit code stays 0, and no summary
  // follows as no file was converted.
  EXPECT_EQ(RunQuillon({"missing/x"}, fs, console), 0);
  EXPECT_EQ(console.out, kBanner + ShownCase("missing/") + "X.REF not found.\n");
  MemoryConsole usage;
  EXPECT_EQ(RunQuillon({}, fs, usage), 255);
  EXPECT_NE(usage.out.find("Usage: QUILLON <input file> [/T] [/N]\n"), std::string::npos);
  EXPECT_TRUE(fs.Files().empty());
}

TEST(RunQuillon, FailedWriteIsRuntimeError101AndKeepsTheOldKsc) {
  MemoryFileSystem fs(kHome);
  MemoryConsole console;
  fs.WriteFile("A.REF", Lines({"@#START"}));
  fs.WriteFile("A.KSC", "edited by hand");
  fs.FailWritesTo("A.KSC");
  EXPECT_EQ(RunQuillon({"a"}, fs, console), 101);
  // The progress line is still open when the conversion fails, so the error text follows the file
  // name directly.
  EXPECT_EQ(console.out, kBanner + kDot + " Converting A.REFRuntime error 101 at A.KSC.\n");
  EXPECT_EQ(console.err, "quillon: A.KSC: No space left on device\n");
  // The failed conversion never gets as far as a successful commit, which alone would replace the
  // old file.
  EXPECT_EQ(fs.ReadFile("A.KSC"), "edited by hand");
}

}  // namespace
