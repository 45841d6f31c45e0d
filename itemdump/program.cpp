#include "program.h"

#include <memory>
#include <string>

#include "console.h"
#include "host_fs.h"
#include "item_list.h"
#include "text_file.h"

namespace {

constexpr std::string_view kItemsName = "ITEMS.DAT";
constexpr std::string_view kListName = "B2ITEMS.TXT";

}  // namespace

int RunItemdump() {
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
    std::unique_ptr<ByteSink> sink = CreateForWriting(kListName);
    TextWriter out(*sink);
    WriteItemList(items, out);
    out.Close();
  } catch (const FileError& e) {
    ConsoleWriteLine("B2ITEMS.TXT could not be written, aborting.");
    ConsoleError(std::string(kListName) + ": " + e.what());
    return 1;
  }

  ConsoleWriteLine("done.");
  return 0;
}
