/*
 * Carries a run from its parameters to the exit code. ITEMS.DAT is read completely into an
 * ItemFile before the output is created, and the new list takes the place of the old one only at
 * the final commit. A missing file or a FileError in either stage prints a message and returns 1;
 * a short file is merely noted and the run goes on.
 */
#include "program.h"

#include <memory>
#include <string>

#include "host/console.h"
#include "host/file_system.h"
#include "host/info_options.h"
#include "host/text_file.h"
#include "item_list.h"

namespace {

constexpr std::string_view kItemsName = "ITEMS.DAT";
constexpr std::string_view kListName = "B2ITEMS.TXT";

void WriteUsage(Console& console) {
  console.WriteLine("Usage: itemdump");
  console.WriteLine();
  console.WriteLine("Writes ITEMS.DAT of the current folder as the text list B2ITEMS.TXT,");
  console.WriteLine("14 lines for each of the 99 items. Other parameters are ignored.");
}

}  // namespace

int RunItemdump(const std::vector<std::string>& args, FileSystem& fs, Console& console) {
  // Answered before the file check, so the usage text can be had in a folder without ITEMS.DAT.
  if (AnswerInfoOption(args, "itemdump", console, WriteUsage)) return 0;
  if (!fs.FileExists(kItemsName)) {
    console.WriteLine("ITEMS.DAT not found in current directory, aborting.");
    return 1;
  }

  console.WriteLine("Reading ITEMS.DAT..  ");
  ItemFile items;
  try {
    std::unique_ptr<ByteSource> source = fs.OpenForReading(kItemsName);
    ReadItems(*source, items);
  } catch (const FileError& e) {
    // A list of zeros in place of items that could not be read would pass
    // for the real thing, so nothing is written.
    console.WriteLine("ITEMS.DAT could not be read, aborting.");
    // The reason for the failure goes to the error output, apart from the plain message above it.
    console.Error("itemdump: " + std::string(kItemsName) + ": " + e.what());
    return 1;
  }
  if (items.BytesRead < kItemFileSize) console.WriteLine(ShortFileNote(items.BytesRead));

  console.WriteLine("Writing B2ITEMS.TXT..");
  try {
    // Replaced only when the whole list is written; never ITEMS.DAT itself.
    std::unique_ptr<Replacement> sink =
        fs.CreateReplacement(fs.PathForCreate(kListName), kListName, {fs.FindEntry(kItemsName)});
    TextWriter out(*sink);
    WriteItemList(items, out);
    // Must come after the list has been written and flushed: a FileError thrown before this point
    // skips the commit, and the old list stays.
    sink->Commit();
  } catch (const FileError& e) {
    console.WriteLine("B2ITEMS.TXT could not be written, aborting.");
    console.Error("itemdump: " + std::string(kListName) + ": " + e.what());
    return 1;
  }

  console.WriteLine("done.");
  return 0;
}
