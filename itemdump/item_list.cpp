/*
 * Turns the bytes of ITEMS.DAT into item records and writes them out as lines of text. ReadItems
 * fetches one block and passes each record-sized slice to DecodeItem; WriteItemList then walks the
 * filled ItemFile in the same order. BytesRead, set during the read, is the count that
 * ShortFileNote puts into words.
 */
#include "item_list.h"

#include <algorithm>
#include <string>

#include "basics/text_ops.h"
#include "basics/variables.h"
#include "layouts/binary.h"

namespace {

Text GetTextField(std::string_view rec, ItemField f) { return GetText(rec, f.at, f.size); }

}  // namespace

ItemRecord DecodeItem(std::string_view rec) {
  ItemRecord item;
  item.Text1 = GetTextField(rec, kItemText1);
  item.Text2 = GetTextField(rec, kItemText2);
  item.Text3 = GetTextField(rec, kItemText3);
  item.Text4 = GetTextField(rec, kItemText4);
  item.Text5 = GetTextField(rec, kItemText5);
  item.Number1 = GetI8(rec, kItemNumber1.at);
  item.Number2 = GetI8(rec, kItemNumber2.at);
  item.Number3 = GetI8(rec, kItemNumber3.at);
  item.Number4 = GetI8(rec, kItemNumber4.at);
  item.Number5 = GetI8(rec, kItemNumber5.at);
  item.Number6 = GetI8(rec, kItemNumber6.at);
  item.Number7 = GetI32(rec, kItemNumber7.at);
  item.Number8 = GetI16(rec, kItemNumber8.at);
  item.Number9 = GetI16(rec, kItemNumber9.at);
  return item;
}

void ReadItems(ByteSource& source, ItemFile& items) {
  std::string block(kItemFileSize, '\0');
  std::size_t got = ReadFully(source, block.data(), block.size());
  block.resize(got);
  items.BytesRead = got;
  std::string_view all(block);
  for (std::size_t i = 0; i < kItemCount; ++i) {
    // substr throws when its start lies past the end, so the start is clamped. With 295 bytes,
    // item 1 gets the 91 bytes from 204 on, while item 2 would start at 408 and gets an empty
    // slice at 295, which decodes to zeros.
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
  out.Flush();
}

Text ShortFileNote(std::size_t bytes_read) {
  auto bytes = static_cast<std::int32_t>(bytes_read);
  // The division drops a partial record: 20,195 bytes hold 98 whole items and 203 bytes of the
  // last.
  auto whole = static_cast<std::int32_t>(bytes_read / kItemRecordSize);
  return Text("ITEMS.DAT is short: ") + FormatThousands(bytes) + " of " +
         FormatThousands(static_cast<std::int64_t>(kItemFileSize)) + " bytes, so only " + IntToText(whole) +
         " of the " + IntToText(static_cast<std::int64_t>(kItemCount)) +
         " items are whole; missing bytes are listed as zero.";
}
