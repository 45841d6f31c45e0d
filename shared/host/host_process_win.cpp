// On Windows the parameters are read in UTF-16 from the process's own
// command line, so names beyond the ANSI code page arrive whole.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "basics/cp437.h"
#include "host/host_process.h"

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return argc < 1 ? std::vector<std::string>() : std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> params;
  for (int i = 1; i < count; ++i) {
    std::wstring_view w(wide[i]);
    params.push_back(Utf16ToUtf8(std::u16string(w.begin(), w.end())));
  }
  LocalFree(wide);
  return params;
}
