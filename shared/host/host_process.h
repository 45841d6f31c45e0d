// The process's command line as host text (UTF-8 on every host).
#pragma once

#include <string>
#include <vector>

// The parameters that follow the program's name.
std::vector<std::string> CommandLineArguments(int argc, char** argv);
