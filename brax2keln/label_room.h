// The hot spots and screens whose labels KMAP.DAT holds only cut to its
// room (a hot spot's statement 20 characters, a screen's script 17), while
// scripts converted without trimming (--no-trim, quillon /T) define their
// labels with 8 characters: with that switch they would run labels that no
// script defines.
#pragma once

#include <string>
#include <vector>

#include "folders.h"

struct TrimConflict {
  int record = 0;          // MAP.DAT record, from 1
  std::string reference;   // as KMAP.DAT holds it: "KSX *3SQUARE#noticeb", "SQUARE#NOTICEB"
  std::string defined;     // the label as the script defines it without trimming: "noticebo"
};

// The conflicts of the screens the world shows, read one MAP.DAT record at
// a time. Throws InputError.
std::vector<TrimConflict> NoTrimConflicts(const Brax2Folder& brax2);
