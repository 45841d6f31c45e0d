#include "program.h"

#include <memory>
#include <string>

#include "console.h"
#include "host_fs.h"
#include "info_options.h"
#include "item_list.h"
#include "text_file.h"

namespace {

constexpr std::string_view kItemsName = "ITEMS.DAT";
constexpr std::string_view kListName = "B2ITEMS.TXT";

void WriteUsage() {
  ConsoleWriteLine("Usage: itemdump");
  ConsoleWriteLine();
  ConsoleWriteLine("Writes ITEMS.DAT of the current folder as the text list B2ITEMS.TXT,");
  ConsoleWriteLine("14 lines for each of the 99 items. Other parameters are ignored.");
}

}  // namespace

int RunItemdump(const std::vector<std::string>& args) {
  if (AnswerInfoOption(args, "itemdump", WriteUsage)) return 0;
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
