#include "console.h"
#include "file_system.h"
#include "host_process.h"
#include "program.h"

int main(int argc, char** argv) {
  return RunQuillon(CommandLineArguments(argc, argv), HostFileSystem(), HostConsole());
}
