#include "item_list.h"

#include <algorithm>
#include <string>

#include "binary.h"
#include "text_ops.h"
#include "variables.h"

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
