// itemdump: writes the BRAX2 items of ITEMS.DAT as the text list B2ITEMS.TXT.
#include "item_list.h"

#include <string>
#include <vector>

int main(int argc, char** argv) { return RunItemDump(std::vector<std::string>(argv + 1, argv + argc)); }
