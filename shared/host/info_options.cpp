/*
 * Scans the arguments in order and lets the first help or version option decide, so "--version -h"
 * prints the version and no usage text.
 */
#include "host/info_options.h"

#include "host/console.h"

bool AnswerInfoOption(const std::vector<std::string>& args, std::string_view tool, Console& console,
                      void (*write_usage)(Console&)) {
  for (const std::string& arg : args) {
    if (arg == "-h" || arg == "--help" || arg == "/?") {
      write_usage(console);
      return true;
    }
    if (arg == "--version") {
      console.WriteLine(std::string(tool) + " " + KIT_VERSION + " (BRAX2 to KELN migration kit)");
      return true;
    }
  }
  return false;
}
