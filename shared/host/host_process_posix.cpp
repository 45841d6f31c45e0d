// On POSIX the parameters arrive as the bytes that were typed.
#include "host/host_process.h"

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  if (argc < 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}
