// The BRAX2 item file ITEMS.DAT and the plain text list B2ITEMS.TXT that
// itemdump makes of it: 99 records of 204 bytes in, 14 lines per item out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "basics/text.h"
#include "host/host_fs.h"
#include "host/text_file.h"
#include "layouts/items_dat.h"

// The fields of one item that the list shows, numbered as in the list.
struct ItemRecord {
  Text Text1;
  Text Text2;
  Text Text3;
  Text Text4;
  Text Text5;
  std::int8_t Number1 = 0;
  std::int8_t Number2 = 0;
  std::int8_t Number3 = 0;
  std::int8_t Number4 = 0;
  std::int8_t Number5 = 0;
  std::int8_t Number6 = 0;
  std::int32_t Number7 = 0;
  std::int16_t Number8 = 0;
  std::int16_t Number9 = 0;
};

// The items of one run, and how many bytes of ITEMS.DAT held them.
struct ItemFile {
  std::vector<ItemRecord> Items = std::vector<ItemRecord>(kItemCount);
  std::size_t BytesRead = 0;
};

// One item from its record bytes; bytes past the end of rec read as zero.
ItemRecord DecodeItem(std::string_view rec);
// Reads the first 20,196 bytes of source into items; what follows them is
// ignored, and bytes missing at the end read as zero. Throws FileError.
void ReadItems(ByteSource& source, ItemFile& items);
// The 14 lines of every item, texts translated to KSC conventions.
// Throws FileError when the sink fails.
void WriteItemList(const ItemFile& items, TextWriter& out);

// The one-line note shown for an ITEMS.DAT shorter than 20,196 bytes.
Text ShortFileNote(std::size_t bytes_read);
