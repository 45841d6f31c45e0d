// The options that every tool of the kit answers as host tools do: help
// and version, given anywhere on the command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/console.h"

// Answers "-h", "--help" and the DOS habit "/?" with write_usage, "--version" with the line
// "<tool> <version> (BRAX2 to KELN migration kit)", whichever comes first
// in args. True when one was given: the run then ends with exit code 0.
bool AnswerInfoOption(const std::vector<std::string>& args, std::string_view tool, Console& console,
                      void (*write_usage)(Console&));
