// itemdump: writes the BRAX2 items of ITEMS.DAT as the text list B2ITEMS.TXT.
#include "item_list.h"

int main() { return RunItemDump(); }
