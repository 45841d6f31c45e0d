/*
 * Runs quillon on the host's files and console, returning its exit status.
 */
#include "host/console.h"
#include "host/file_system.h"
#include "host/host_process.h"
#include "program.h"

int main(int argc, char** argv) {
  return RunQuillon(CommandLineArguments(argc, argv), HostFileSystem(), HostConsole());
}
