// The itemdump program: ITEMS.DAT of the current directory becomes
// B2ITEMS.TXT, with its progress lines and messages.
#pragma once

#include <string>
#include <vector>

#include "host/console.h"
#include "host/file_system.h"

// The whole program on the working directory of fs, with the parameters
// that follow the program name; returns the exit code.
int RunItemdump(const std::vector<std::string>& args, FileSystem& fs, Console& console);
