// The itemdump program: ITEMS.DAT of the current directory becomes
// B2ITEMS.TXT, with its progress lines and messages.
#pragma once

#include <string>
#include <vector>

// The whole program on the current directory, with the parameters that
// follow the program name; returns the exit code.
int RunItemdump(const std::vector<std::string>& args);
