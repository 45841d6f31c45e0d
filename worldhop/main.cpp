// worldhop: converts a BRAX2 world (WORLD.DAT, MAP.DAT) into a KELN world
// (KWORLD.DAT, KMAP.DAT).
#include <exception>
#include <string>
#include <vector>

#include "host/console.h"
#include "host/file_system.h"
#include "host/host_process.h"
#include "host/info_options.h"
#include "host/screen.h"
#include "program.h"

// Answers an information option first, with code 0 and no screen opened; otherwise runs the
// conversion and returns its code, or 1 after an exception.
int main(int argc, char** argv) {
  std::vector<std::string> args = CommandLineArguments(argc, argv);
  if (AnswerInfoOption(args, "worldhop", HostConsole(), WriteUsageText)) return 0;
  int code = 1;
  try {
    // Owned inside the try block, so the screen is destroyed before the handler prints.
    std::unique_ptr<Screen> screen = OpenConsoleScreen();
    code = RunWorldhop(args, *screen, HostFileSystem(), HostConsole());
  } catch (const std::exception& e) {
    HostConsole().Error(std::string("worldhop: ") + e.what());
    code = 1;
  }
  return code;
}
