// The offsets and sizes in these tests are written out on purpose, apart
// from the layout headers, as an independent check of the layout.
#include "world_file.h"

#include <gtest/gtest.h>

#include "brax2_files.h"

namespace {

using namespace brax2_files;

TEST(FixColourCodes, ReplacesTheSixCodesOnly) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"`0Start`%", "`AStart`F"},
      {"`!`@`#`$", "`B`C`D`E"},
      {"`1`a`0`0", "`1`a`A`A"},
      {"0!@#$%", "0!@#$%"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(FixColourCodes(Text(c.in)), c.out);
  }
}

TEST(KelnWorld, NameIsFixedThenCutTo20) {
  const struct {
    std::string name;
    int length_byte;
    std::string expected;
  } cases[] = {
      {"`0Brax`%", -1, "`ABrax`F"},
      {"A world name far longer than twenty", -1, "A world name far lon"},
      // The 20th character is the backtick of a code: it stays alone.
      {"1234567890123456789`0x", -1, "1234567890123456789`"},
      {"", -1, ""},
      // A length byte above 60 reads 60 characters.
      {std::string(61, 'n'), 200, std::string(20, 'n')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string rec = BuildKelnWorld(DecodeSourceWorld(WorldBuilder().Name(c.name, c.length_byte).bytes()));
    ASSERT_EQ(rec.size(), 3226u);
    EXPECT_EQ(Field(rec, 0), c.expected);
    for (std::size_t i = 1 + c.expected.size(); i <= 20; ++i) EXPECT_EQ(rec[i], '\0') << i;
  }
}

TEST(KelnWorld, FixedBytesAndGridAreTheSameForAnyInput) {
  std::string a = BuildKelnWorld(DecodeSourceWorld(WorldBuilder().Name("One").Show(1, 1).bytes()));
  std::string b = BuildKelnWorld(DecodeSourceWorld(std::string(6231, '\xFF')));
  EXPECT_EQ(a.substr(21), b.substr(21));
  EXPECT_EQ(a.substr(21, 5), std::string("\x00\x01\x01\x50\x14", 5));
  for (int x = 1; x <= 80; ++x)
    for (int y = 1; y <= 20; ++y) {
      std::size_t at = 26 + static_cast<std::size_t>(x - 1) * 40 + static_cast<std::size_t>(y - 1) * 2;
      ASSERT_EQ(Byte(a, at), 32u);
      ASSERT_EQ(Byte(a, at + 1), 15u);
    }
}

TEST(SourceWorld, ReadsPositionTablesAndZeroFillsAShortFile) {
  std::string full = WorldBuilder().Name("W").Show(1, 5, 0).Show(1600, -3, 9).Show(81, 300, 2).bytes();
  SourceWorld w = DecodeSourceWorld(full);
  EXPECT_EQ(w.name, "W");
  EXPECT_EQ(w.PositionMapAt(1), 5);
  EXPECT_EQ(w.PositionMapAt(81), 300);
  EXPECT_EQ(w.PositionMapAt(1600), -3);
  EXPECT_EQ(w.PositionByteAt(1600), 9);
  EXPECT_EQ(w.PositionByteAt(81), 2);

  // Cut inside the table: entries past the end are 0.
  SourceWorld cut = DecodeSourceWorld(std::string_view(full).substr(0, 61 + 80 * 2 + 1));
  EXPECT_EQ(cut.PositionMapAt(1), 5);
  EXPECT_EQ(cut.PositionMapAt(81), 300 & 0xFF);  // only its low byte is there
  EXPECT_EQ(cut.PositionMapAt(1600), 0);
  EXPECT_EQ(cut.PositionByteAt(1600), 0);
}

TEST(SourceWorld, ReadRecordStopsAt6231Bytes) {
  StringSource long_file(std::string(7000, 'x'));
  std::string rec;
  EXPECT_TRUE(ReadSourceRecord(long_file, rec));
  EXPECT_EQ(rec.size(), 6231u);
  StringSource short_file(std::string(100, 'x'));
  EXPECT_TRUE(ReadSourceRecord(short_file, rec));
  EXPECT_EQ(rec.size(), 100u);
}

}  // namespace
