// brax2keln: the whole migration of a BRAX2 world, its check and its picture.
#include "host/console.h"
#include "host/file_system.h"
#include "host/host_process.h"
#include "program.h"

int main(int argc, char** argv) {
  return RunBrax2keln(CommandLineArguments(argc, argv), HostFileSystem(), HostConsole());
}
