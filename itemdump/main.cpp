// itemdump: writes the BRAX2 items of ITEMS.DAT as the text list B2ITEMS.TXT.
#include <string>
#include <vector>

#include "program.h"

int main(int argc, char** argv) { return RunItemdump(std::vector<std::string>(argv + 1, argv + argc)); }
