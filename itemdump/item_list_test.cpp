// The offsets and sizes in these tests are written out on purpose, apart
// from the layout headers, as an independent check of the layout.
#include "item_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "brax2_files.h"
#include "test_support.h"

namespace {

using namespace brax2_files;

// The getter widens to 64 bits with the sign kept, so one table can hold fields of one, two and
// four bytes.
struct NumberField {
  const char* name;
  std::size_t offset;
  std::size_t width;
  std::int64_t (*get)(const ItemRecord&);
};

// Kept in the order of the item's numbers, not of the offsets: number 6 lies at 166, far behind
// number 7 at 77.
const NumberField kNumberFields[] = {
    {"number 1", 72, 1, [](const ItemRecord& r) -> std::int64_t { return r.Number1; }},
    {"number 2", 73, 1, [](const ItemRecord& r) -> std::int64_t { return r.Number2; }},
    {"number 3", 74, 1, [](const ItemRecord& r) -> std::int64_t { return r.Number3; }},
    {"number 4", 75, 1, [](const ItemRecord& r) -> std::int64_t { return r.Number4; }},
    {"number 5", 76, 1, [](const ItemRecord& r) -> std::int64_t { return r.Number5; }},
    {"number 6", 166, 1, [](const ItemRecord& r) -> std::int64_t { return r.Number6; }},
    {"number 7", 77, 4, [](const ItemRecord& r) -> std::int64_t { return r.Number7; }},
    {"number 8", 85, 2, [](const ItemRecord& r) -> std::int64_t { return r.Number8; }},
    {"number 9", 87, 2, [](const ItemRecord& r) -> std::int64_t { return r.Number9; }},
};

// Each number is read at its own offset, little-endian and signed, and no
// other field sees its bytes.
TEST(DecodeItem, NumbersAtTheirOffsetsSignedLittleEndian) {
  for (const NumberField& field : kNumberFields) {
    SCOPED_TRACE(field.name);
    struct Case {
      std::string bytes;  // low byte first
      std::int64_t expected;
    };
    // All bits set must give -1 at any width. The second pattern has different bytes, so a swapped
    // byte order shows: 34 12 must read as 0x1234. The third sets only the top bit, the lowest
    // value of the width. The second pattern passes through a plain C string, so it must not
    // contain a zero byte.
    const Case cases[] = {
        {std::string(field.width, '\xFF'), -1},
        {field.width == 1 ? "\x7F" : field.width == 2 ? "\x34\x12" : "\x78\x56\x34\x12",
         field.width == 1 ? 127 : field.width == 2 ? 0x1234 : 0x12345678},
        {std::string(field.width - 1, '\0') + '\x80',
         field.width == 1 ? -128 : field.width == 2 ? -32768 : -2147483647 - 1},
    };
    for (const Case& c : cases) {
      // The rest of the record is zero, so a field that overlaps the one under test would come out
      // nonzero below.
      std::string rec(204, '\0');
      rec.replace(field.offset, field.width, c.bytes);
      ItemRecord item = DecodeItem(rec);
      EXPECT_EQ(field.get(item), c.expected);
      for (const NumberField& other : kNumberFields) {
        if (&other != &field) {
          EXPECT_EQ(other.get(item), 0) << other.name;
        }
      }
      // The text length bytes are zero here, so a text that took its length from a number's bytes
      // would not be empty.
      EXPECT_TRUE(item.Text1.empty() && item.Text2.empty() && item.Text3.empty() &&
                  item.Text4.empty() && item.Text5.empty());
    }
  }
}

// A text is its length byte and that many characters, never more than its room.
TEST(DecodeItem, TextsTakeTheirLengthByteWithinTheirRoom) {
  struct TextField {
    const char* name;
    std::size_t offset;
    std::size_t room;
    const Text& (*get)(const ItemRecord&);
  };
  const TextField fields[] = {
      {"text 1", 0, 30, [](const ItemRecord& r) -> const Text& { return r.Text1; }},
      {"text 2", 31, 40, [](const ItemRecord& r) -> const Text& { return r.Text2; }},
      {"text 3", 91, 12, [](const ItemRecord& r) -> const Text& { return r.Text3; }},
      {"text 4", 104, 30, [](const ItemRecord& r) -> const Text& { return r.Text4; }},
      {"text 5", 135, 30, [](const ItemRecord& r) -> const Text& { return r.Text5; }},
  };
  for (const TextField& field : fields) {
    SCOPED_TRACE(field.name);
    // The room is filled with capitals and everything around it with 'z', so a character taken
    // from outside the room is visible in the result.
    std::string rec(204, 'z');
    for (std::size_t i = 0; i < field.room; ++i) rec[field.offset + 1 + i] = static_cast<char>('A' + i % 26);
    std::string full = rec.substr(field.offset + 1, field.room);
    // The lengths are empty, partly filled, exactly full, one too many and the highest a byte can
    // hold. For text 3 with its room of 12, the length bytes 13 and 255 must both give the 12
    // letters A to L.
    for (std::size_t length : {std::size_t{0}, std::size_t{3}, field.room, field.room + 1, std::size_t{255}}) {
      rec[field.offset] = static_cast<char>(length);
      // The view points into the temporary item, which lives until the end of this whole
      // expression; storing the view for later use would leave it dangling.
      EXPECT_EQ(field.get(DecodeItem(rec)).view(), full.substr(0, std::min(length, field.room)))
          << "length byte " << length;
    }
  }
}

// Pieces of 7 bytes do not line up with the records, since 204 is 29 times 7 plus 1. The block
// itself ends one byte into a piece (20,196 is 2,885 times 7 plus 1), so the read must stop inside
// that piece and leave the 500 extra bytes out of the count.
TEST(ReadItems, ReadsTheWholeBlockInPiecesAndIgnoresWhatFollows) {
  std::vector<ItemFields> fields(99);
  fields[0].text1 = "First";
  fields[98].text1 = "Last";
  fields[98].number9 = 99;
  ChunkSource source(ItemFileBytes(fields) + std::string(500, '\x01'), 7);
  ItemFile items;
  ReadItems(source, items);
  EXPECT_EQ(items.BytesRead, 20196u);
  ASSERT_EQ(items.Items.size(), 99u);
  EXPECT_EQ(items.Items[0].Text1, "First");
  EXPECT_EQ(items.Items[98].Text1, "Last");
  EXPECT_EQ(items.Items[98].Number9, 99);
}

// Both items set the same numbers, so the difference comes from the cut alone: in the second item
// number 1 at offset 72 survives, while number 6 at offset 166 is lost and must be zero, not 6.
TEST(ReadItems, MissingBytesReadAsZero) {
  ItemFields full;
  full.text1 = "Whole";
  full.number1 = 1;
  full.number6 = 6;
  ItemFields cut = full;
  cut.text1 = "Cut";
  cut.text3 = "Lost";
  // The file ends just before text 3 of the second item.
  StringSource source(ItemBytes(full) + ItemBytes(cut).substr(0, 91));
  ItemFile items;
  ReadItems(source, items);
  EXPECT_EQ(items.BytesRead, 204u + 91u);
  EXPECT_EQ(items.Items[0].Number6, 6);
  EXPECT_EQ(items.Items[1].Text1, "Cut");
  EXPECT_EQ(items.Items[1].Number1, 1);
  EXPECT_TRUE(items.Items[1].Text3.empty());
  EXPECT_EQ(items.Items[1].Number6, 0);
  // From the third item on there is not a single byte in the file, so these records are decoded
  // from empty slices.
  for (std::size_t i = 2; i < 99; ++i) {
    const ItemRecord& r = items.Items[i];
    EXPECT_TRUE(r.Text1.empty() && r.Text5.empty() && r.Number1 == 0 && r.Number6 == 0 && r.Number7 == 0 &&
                r.Number9 == 0)
        << "item " << i + 1;
  }
}

// The two ends of the short range: nothing at all, and a file that lacks one byte, which costs the
// whole last item.
TEST(ShortFileNote, CountsOnlyWholeItems) {
  const std::pair<std::size_t, const char*> cases[] = {
      {0, "ITEMS.DAT is short: 0 of 20,196 bytes, so only 0 of the 99 items are whole; "
          "missing bytes are listed as zero."},
      {20195, "ITEMS.DAT is short: 20,195 of 20,196 bytes, so only 98 of the 99 items are whole; "
              "missing bytes are listed as zero."},
  };
  for (const auto& [bytes, note] : cases) EXPECT_EQ(ShortFileNote(bytes), note);
}

}  // namespace
