// itemdump: writes the BRAX2 items of ITEMS.DAT as the text list B2ITEMS.TXT.
#include "host/console.h"
#include "host/file_system.h"
#include "host/host_process.h"
#include "program.h"

int main(int argc, char** argv) {
  return RunItemdump(CommandLineArguments(argc, argv), HostFileSystem(), HostConsole());
}
