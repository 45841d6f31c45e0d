// Arbitrary bytes as ITEMS.DAT: read the items and write the list in memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/host_fs.h"
#include "host/text_file.h"
#include "item_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StringSource source(std::string(reinterpret_cast<const char*>(data), size));
  ItemFile items;
  ReadItems(source, items);
  StringSink sink;
  TextWriter out(sink);
  WriteItemList(items, out);
  // Every item gives its 14 lines, each closed by CR LF.
  if (sink.data().size() < kItemCount * 14 * 2) __builtin_trap();
  if (sink.data().size() >= 2 && sink.data().compare(sink.data().size() - 2, 2, "\r\n") != 0) __builtin_trap();
  if (items.BytesRead > kItemFileSize) __builtin_trap();
  (void)ShortFileNote(items.BytesRead);
  return 0;
}
