// What the POSIX host layer shares between its files and with its tests.
#pragma once

#include <string_view>

// The DOS number for an errno of an open or create of path: a missing file
// 2; a missing directory on the way (also behind a link), a path through a
// file, a name too long or a loop of links 3; too many open files 4; every
// refusal 5.
int DosErrorForOpen(int err, std::string_view path);
