// What the Windows host layer shares between its files and with its tests.
#pragma once

// The DOS error number for a Win32 error of an open or create: a missing
// file 2; a missing folder, drive or share, or a name the system refuses,
// 3; too many open files 4; every refusal (access denied, sharing or lock
// violation, write protection) 5.
int DosErrorForWin32(unsigned long error);
