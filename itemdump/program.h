// The itemdump program: ITEMS.DAT of the current directory becomes
// B2ITEMS.TXT, with its progress lines and messages.
#pragma once

// The whole program on the current directory; returns the exit code.
int RunItemdump();
