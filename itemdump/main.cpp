// itemdump: writes the BRAX2 items of ITEMS.DAT as the text list B2ITEMS.TXT.
#include "program.h"

int main() { return RunItemdump(); }
