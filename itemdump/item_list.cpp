#include "item_list.h"

#include <algorithm>
#include <string>

#include "binary.h"
#include "console.h"
#include "info_options.h"
#include "text_ops.h"
#include "variables.h"

namespace {

constexpr std::string_view kItemsName = "ITEMS.DAT";
constexpr std::string_view kListName = "B2ITEMS.TXT";

}  // namespace

ItemRecord DecodeItem(std::string_view rec) {
  ItemRecord item;
  item.Text1 = GetText(rec, 0, 30);
  item.Text2 = GetText(rec, 31, 40);
  item.Number1 = GetI8(rec, 72);
  item.Number2 = GetI8(rec, 73);
  item.Number3 = GetI8(rec, 74);
  item.Number4 = GetI8(rec, 75);
  item.Number5 = GetI8(rec, 76);
  item.Number7 = GetI32(rec, 77);
  item.Number8 = GetI16(rec, 85);
  item.Number9 = GetI16(rec, 87);
  item.Text3 = GetText(rec, 91, 12);
  item.Text4 = GetText(rec, 104, 30);
  item.Text5 = GetText(rec, 135, 30);
  item.Number6 = GetI8(rec, 166);
  return item;
}

void ReadItems(ByteSource& source, ItemFile& items) {
  std::string block(kItemFileSize, '\0');
  std::size_t got = ReadFully(source, block.data(), block.size());
  block.resize(got);
  items.BytesRead = got;
  std::string_view all(block);
  for (std::size_t i = 0; i < kItemCount; ++i) {
    std::size_t at = std::min(i * kItemRecordSize, all.size());
    items.Items[i] = DecodeItem(all.substr(at, kItemRecordSize));
  }
}

void WriteItemList(const ItemFile& items, TextWriter& out) {
  for (const ItemRecord& item : items.Items) {
    for (const Text* t : {&item.Text1, &item.Text2, &item.Text3, &item.Text4, &item.Text5}) {
      out.WriteLine(TranslateVariables(*t));
    }
    for (std::int64_t n : {item.Number1, item.Number2, item.Number3, item.Number4, item.Number5}) {
      out.WriteLine(IntToText(n));
    }
    out.WriteLine(IntToText(item.Number6));
    out.WriteLine(IntToText(item.Number7));
    out.WriteLine(IntToText(item.Number8));
    out.WriteLine(IntToText(item.Number9));
  }
}

Text ShortFileNote(std::size_t bytes_read) {
  auto bytes = static_cast<std::int32_t>(bytes_read);
  auto whole = static_cast<std::int32_t>(bytes_read / kItemRecordSize);
  return Text("ITEMS.DAT is short: ") + FormatThousands(bytes) + " of " +
         FormatThousands(static_cast<std::int64_t>(kItemFileSize)) + " bytes, so only " + IntToText(whole) +
         " of the 99 items are whole; missing bytes are listed as zero.";
}

int RunItemDump(const std::vector<std::string>& args) {
  switch (FindInfoOption(args)) {
    case InfoOption::kHelp:
      ConsoleWriteLine("Usage: itemdump");
      ConsoleWriteLine();
      ConsoleWriteLine("Writes ITEMS.DAT of the current folder as the text list B2ITEMS.TXT,");
      ConsoleWriteLine("14 lines for each of the 99 items. Other parameters are ignored.");
      return 0;
    case InfoOption::kVersion:
      ConsoleWriteLine(VersionLine("itemdump"));
      return 0;
    case InfoOption::kNone:
      break;
  }
  if (!FileExists(kItemsName)) {
    ConsoleWriteLine("ITEMS.DAT not found in current directory, aborting.");
    return 1;
  }

  ConsoleWriteLine("Reading ITEMS.DAT..  ");
  ItemFile items;
  try {
    std::unique_ptr<ByteSource> source = OpenForReading(kItemsName);
    ReadItems(*source, items);
  } catch (const FileError& e) {
    // A list of zeros in place of items that could not be read would pass
    // for the real thing, so nothing is written.
    ConsoleWriteLine("ITEMS.DAT could not be read, aborting.");
    ConsoleError(std::string(kItemsName) + ": " + e.what());
    return 1;
  }
  if (items.BytesRead < kItemFileSize) ConsoleWriteLine(ShortFileNote(items.BytesRead));

  ConsoleWriteLine("Writing B2ITEMS.TXT..");
  try {
    // Replaced only when the whole list is written; never ITEMS.DAT itself.
    std::unique_ptr<Replacement> sink =
        CreateReplacement(PathForCreate(kListName), kListName, {FindEntry(kItemsName)});
    TextWriter out(*sink);
    WriteItemList(items, out);
    sink->Commit();
  } catch (const FileError& e) {
    ConsoleWriteLine("B2ITEMS.TXT could not be written, aborting.");
    ConsoleError(std::string(kListName) + ": " + e.what());
    return 1;
  }

  ConsoleWriteLine("done.");
  return 0;
}
